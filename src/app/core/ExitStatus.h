// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace ondrix::app {

// The exit statuses of an unattended run, in the terminal and on a desktop alike.

enum ExitStatus : int {
  ExitCompressed = 0,    // every file was compressed (or help was shown)
  ExitFileFailed = 1,    // at least one file could not be compressed
  ExitBadStart = 2,      // a bad command line, or nothing to compress
  ExitInterrupted = 130  // the user interrupted the batch
};

}  // namespace ondrix::app
