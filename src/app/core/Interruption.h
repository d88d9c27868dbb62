// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace ondrix::app {

// Ctrl-C as the interruption of a batch. While a InterruptGuard lives,
// SIGINT only raises a flag that the UI thread polls; a read waiting for the
// user's answer is broken off by it too. SIGTERM and SIGHUP (a kill, a
// stopped service, a closed terminal) interrupt the same way, and nobody is
// asked then.

class InterruptGuard {
 public:
  InterruptGuard();
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

  // True once after each Ctrl-C, SIGTERM or SIGHUP.
  static bool TakeRequest();
  // A SIGTERM or SIGHUP came.
  static bool Terminated();
};

// Asks a yes/no question on a terminal (standard input and error both
// terminals); elsewhere, after SIGTERM or SIGHUP, or on an empty answer, end
// of input or a Ctrl-C, the answer is No.
bool AskYesNo(const char* question);

}  // namespace ondrix::app
