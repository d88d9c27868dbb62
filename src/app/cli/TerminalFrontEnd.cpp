#include "app/cli/TerminalFrontEnd.h"

#include <cstdio>
#include <exception>

#include "app/cli/ExitStatus.h"
#include "app/cli/FrontEnd.h"
#include "app/cli/HelpText.h"
#include "app/cli/PrintableText.h"
#include "app/cli/TerminalBatch.h"
#include "app/core/CommandLine.h"

// The terminal neither reads nor writes the settings file: an unattended run
// takes the defaults and its options, and an unwritable file cannot stop it.
int RunTerminal(const TCommandLine& commandLine) {
  switch (commandLine.Kind) {
    case TStartKind::HelpOnly:
      std::fputs(HelpText().c_str(), stdout);
      return StandardOutputWritten(ExitCompressed);
    case TStartKind::Interactive:
      std::fputs(NeedsDisplayText(HasDisplay()).c_str(), stderr);
      return ExitBadStart;
    case TStartKind::Unattended:
      break;
  }
  TSettings settings;
  settings.InDir = commandLine.StartFolder;
  TUnattendedOptions options;
  try {
    options = ApplyCommandLine(settings, commandLine,
                               [&](const std::string& folder) { EnterFolder(settings, folder); });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ondrix: %s\n", PrintableText(e.what()).c_str());
    return ExitBadStart;
  }
  return RunUnattendedBatch(settings, commandLine, options);
}
