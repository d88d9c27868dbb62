// The ondrix program: the windows when there is a display (opened from their
// module), the terminal otherwise.

#include <cstdio>

#include "StartWindows.h"
#include "app/cli/FrontEnd.h"
#include "app/cli/TerminalFrontEnd.h"
#include "app/cli/TerminalSignals.h"
#include "version.h"

int main(int argc, char** argv) {
  IgnoreWriteSignals();
  const TCommandLine commandLine = ParseCommandLine(argc, argv);
  if (commandLine.Version) {
    std::printf("ondrix %s\n", ONDRIX_VERSION);
    return StandardOutputWritten(0);
  }
  if (ChooseFrontEnd(commandLine) == TFrontEnd::Windows) return StartWindows(argc, argv);
  return RunTerminal(commandLine);
}
