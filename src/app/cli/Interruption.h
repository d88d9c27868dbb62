#pragma once
// The interruption of a batch: Ctrl-C (SIGINT), and SIGTERM and SIGHUP as a
// service manager, a closing terminal or `kill` sends them. While a
// TInterruptGuard lives, each of them only raises a flag that the UI thread
// polls; a read waiting for the user's answer is broken off by them too.

class TInterruptGuard {
 public:
  TInterruptGuard();
  ~TInterruptGuard();
  TInterruptGuard(const TInterruptGuard&) = delete;
  TInterruptGuard& operator=(const TInterruptGuard&) = delete;

  // True once after each interruption.
  static bool TakeRequest();
  // An interruption came by SIGTERM or SIGHUP: nobody is there to answer a
  // question, so its answer is No.
  static bool Terminated();
};

// Asks a yes/no question on a terminal (standard input and error both
// terminals); elsewhere, after SIGTERM or SIGHUP, or on an empty answer, end
// of input or a Ctrl-C, the answer is No.
bool AskYesNo(const char* question);
