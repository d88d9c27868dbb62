// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/StartUp.h"

namespace ondrix::app {

// Only an interactive start reads the settings file here. Help only leaves settings as they came
// and shares the empty options returned after the switch.
UnattendedOptions LoadStartSettings(Settings& settings, bool withFolder, const CommandLine& commandLine,
                                    const std::string& settingsFileName, const FolderMover& moveFolder) {
  switch (commandLine.Kind) {
    case StartKind::Unattended:
      return ApplyCommandLine(settings, commandLine, moveFolder);
    case StartKind::Interactive:
      ReadSettingsFile(settings, settingsFileName, withFolder, moveFolder);
      break;
    case StartKind::HelpOnly:
      break;
  }
  return {};
}

UnattendedOptions StartUpSettings(Settings& settings, const CommandLine& commandLine,
                                  const std::string& settingsFileName, const FolderMover& moveFolder) {
  // Must come before the settings are loaded: an interactive first run then finds a file to read.
  InitSettingsFile(settings, false, settingsFileName);
  return LoadStartSettings(settings, true, commandLine, settingsFileName, moveFolder);
}

}  // namespace ondrix::app
