#pragma once
// The question after an interruption, on the terminal.

// Asks a yes/no question when mayAsk is set and standard input and error are
// both terminals; otherwise, or on an empty answer, the end of input or a
// signal that breaks the read off (TStopSignals), the answer is No.
bool AskYesNo(const char* question, bool mayAsk = true);
