// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/TerminalFrontEnd.h"

#include <cstdio>
#include <exception>

#include "app/cli/FrontEnd.h"
#include "app/cli/HelpText.h"
#include "app/cli/PrintableText.h"
#include "app/cli/TerminalBatch.h"
#include "app/core/CommandLine.h"
#include "app/core/ExitStatus.h"

namespace ondrix::cli {

// The terminal neither reads nor writes the settings file: an unattended run
// takes the defaults and its options, and an unwritable file cannot stop it.
int RunTerminal(const app::CommandLine& commandLine) {
  switch (commandLine.Kind) {
    case app::StartKind::HelpOnly:
      std::fputs(HelpText().c_str(), stdout);
      return StandardOutputWritten(app::ExitCompressed);
    case app::StartKind::Interactive:
      std::fputs(NeedsDisplayText(HasDisplay()).c_str(), stderr);
      return app::ExitBadStart;
    case app::StartKind::Unattended:
      break;
  }
  app::Settings settings;
  settings.SourceFolder = commandLine.StartFolder;
  app::UnattendedOptions options;
  try {
    options = app::ApplyCommandLine(settings, commandLine,
                                    [&](const std::string& folder) { app::EnterFolder(settings, folder); });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ondrix: %s\n", PrintableText(e.what()).c_str());
    return app::ExitBadStart;
  }
  return RunUnattendedBatch(settings, commandLine, options);
}

}  // namespace ondrix::cli
