#pragma once
// Ctrl-C as the interruption of a batch. While a TInterruptGuard lives,
// SIGINT only raises a flag that the UI thread polls; a read waiting for the
// user's answer is broken off by it too.

class TInterruptGuard {
 public:
  TInterruptGuard();
  ~TInterruptGuard();
  TInterruptGuard(const TInterruptGuard&) = delete;
  TInterruptGuard& operator=(const TInterruptGuard&) = delete;

  // True once after each Ctrl-C.
  static bool TakeRequest();
};

// Asks a yes/no question on a terminal (standard input and error both
// terminals); elsewhere, or on an empty answer, end of input or a Ctrl-C, the
// answer is No.
bool AskYesNo(const char* question);
