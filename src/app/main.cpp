// The ondrix program: the windows when there is a display (opened from their
// module), the terminal otherwise.

#include <signal.h>

#include <cstdio>

#include "StartWindows.h"
#include "app/cli/FrontEnd.h"
#include "app/cli/TerminalFrontEnd.h"
#include "version.h"

int main(int argc, char** argv) {
  // A closed pipe on standard error, or a file-size limit, must not kill the
  // program in the middle of a file: the writes fail with EPIPE or EFBIG and
  // the file is reported as failed, its source kept.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  const TCommandLine commandLine = ParseCommandLine(argc, argv);
  if (commandLine.Version) {
    std::printf("ondrix %s\n", ONDRIX_VERSION);
    return 0;
  }
  if (ChooseFrontEnd(commandLine) == TFrontEnd::Windows) return StartWindows(argc, argv);
  return RunTerminal(commandLine);
}
