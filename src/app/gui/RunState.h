// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the windows of one run share: the settings record, which they edit in
// place, the settings file's name, and the command line that fixed the kind of
// start. Owned by the run (or by a test); the windows borrow it.
// User-interface thread only.

#include <string>

#include "app/core/CommandLine.h"
#include "app/core/Settings.h"
#include "app/core/SettingsFile.h"

namespace ondrix::gui {

struct RunState {
  app::Settings settings;
  std::string SettingsFileName;
  app::CommandLine commandLine;
  app::UnattendedOptions Options;  // what an unattended start's options gave beside the settings
  int ExitStatus = 0;              // the program's status when the run ends (an unattended start's, as the terminal's)

  bool Interactive() const { return commandLine.Kind == app::StartKind::Interactive; }
  bool Unattended() const { return commandLine.Kind == app::StartKind::Unattended; }
};

}  // namespace ondrix::gui
