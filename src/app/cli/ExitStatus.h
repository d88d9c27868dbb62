#pragma once
// The exit statuses of an unattended run in the terminal.

enum TExitStatus : int {
  ExitCompressed = 0,     // every file was compressed (or help was shown)
  ExitFileFailed = 1,     // at least one file could not be compressed, or standard error was lost
  ExitBadStart = 2,       // a bad command line, or nothing to compress
  ExitHangUp = 129,       // interrupted by SIGHUP
  ExitInterrupted = 130,  // interrupted by Ctrl-C (SIGINT)
  ExitTerminated = 143    // interrupted by SIGTERM
};

// An interruption by a signal exits with 128 plus its number, as the shell
// reports a process that the signal ended.
constexpr int ExitStatusOfSignal(int signal) { return 128 + signal; }
