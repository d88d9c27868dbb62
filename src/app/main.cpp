// The ondrix program: the windows when there is a display (and the window
// front end is built in), the terminal otherwise.

#include <signal.h>

#include <cstdio>

#include "app/cli/FrontEnd.h"
#include "app/cli/TerminalFrontEnd.h"
#include "version.h"

#ifdef ONDRIX_HAVE_GUI
#include "app/gui/RunWindows.h"
#endif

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
#ifdef ONDRIX_HAVE_GUI
  if (ChooseFrontEnd(commandLine) == TFrontEnd::Windows) return RunWindows(argc, argv, commandLine);
#endif
  return RunTerminal(commandLine);
}
