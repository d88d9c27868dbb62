#include "app/cli/TerminalFrontEnd.h"

#include <cstdio>
#include <exception>

#include "app/cli/ExitStatus.h"
#include "app/cli/HelpText.h"
#include "app/cli/TerminalBatch.h"
#include "app/core/AppErrors.h"
#include "app/core/StartUp.h"

namespace {

void Message(const std::string& text) { std::fprintf(stderr, "ondrix: %s\n", text.c_str()); }

// Every kind of start creates the settings file when it is missing.
bool CreateSettingsFile(TSettings& settings, const std::string& iniFileName) {
  try {
    InitFichierIni(settings, false, iniFileName);
    return true;
  } catch (const EInOutError& e) {
    Message(e.what());
    return false;
  }
}

}  // namespace

int RunTerminal(const TCommandLine& commandLine) {
  TSettings settings;
  settings.InDir = commandLine.StartFolder;
  const std::string iniFileName = DefaultIniFileName();
  switch (commandLine.Kind) {
    case TStartKind::HelpOnly:
      std::fputs(HelpText().c_str(), stdout);
      CreateSettingsFile(settings, iniFileName);
      return ExitCompressed;
    case TStartKind::Interactive:
      CreateSettingsFile(settings, iniFileName);
      std::fputs(NeedsDisplayText().c_str(), stderr);
      return ExitBadStart;
    case TStartKind::Unattended:
      break;
  }
  TUnattendedOptions options;
  try {
    options = StartUpSettings(settings, commandLine, iniFileName,
                              [&](const std::string& folder) { EnterFolder(settings, folder); });
  } catch (const std::exception& e) {
    Message(e.what());
    return ExitBadStart;
  }
  return RunUnattendedBatch(settings, commandLine, options);
}
