// SPDX-License-Identifier: GPL-3.0-or-later
// The ondrix program: the windows when there is a display (opened from their
// module), the terminal otherwise.

#include <malloc.h>

#include <csignal>
#include <cstdio>

#include "StartDesktopWindows.h"
#include "app/cli/FrontEnd.h"
#include "app/cli/TerminalFrontEnd.h"
#include "app/cli/VersionText.h"

using namespace ondrix::app;
using namespace ondrix::cli;

int main(int argc, char** argv) {
  // Under a file-size limit (ulimit -f) a write past it then fails with
  // "File too large", which the batch reports, keeping the source, instead
  // of the signal ending the program half way through a file.
  std::signal(SIGXFSZ, SIG_IGN);
  // Standard error a pipe nobody reads any more: the messages are lost, the
  // batch is not (a write then fails with EPIPE instead of killing it).
  std::signal(SIGPIPE, SIG_IGN);
  // The audio buffers of a split file's segments (a few MB each, made and
  // freed as the segments come and go, on many threads) come from the system
  // and go back to it when freed: with the allocator's own threshold, which
  // rises after the first such frees, they stay in its per-thread heaps and
  // a batch holds half as much memory again as it uses.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  const CommandLine commandLine = ParseCommandLine(argc, argv);
  if (commandLine.Version) {
    std::fputs(VersionText().c_str(), stdout);
    return StandardOutputWritten(0);
  }
  if (ChooseFrontEnd(commandLine) == FrontEnd::Windows) return StartDesktopWindows(argc, argv);
  return RunTerminal(commandLine);
}
