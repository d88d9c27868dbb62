// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings part of the start-up, shared by every front end: a settings file
// with the defaults when there is none, then the settings of the kind of start.
// UI thread only.

#include <string>

#include "app/core/CommandLine.h"

namespace ondrix::app {

// Interactive: reads the settings file (SourceFolder too when withFolder); unattended:
// applies the command line and ignores withFolder; help only: nothing. Errors as
// ReadSettingsFile and ApplyCommandLine give them. Only an unattended start
// returns options.
UnattendedOptions LoadStartSettings(Settings& settings, bool withFolder, const CommandLine& commandLine,
                                    const std::string& settingsFileName, const FolderMover& moveFolder);

// InitSettingsFile(false) and then LoadStartSettings(true): what the start-up does before
// the target format is built. settings.SourceFolder must hold the folder shown at start.
UnattendedOptions StartUpSettings(Settings& settings, const CommandLine& commandLine,
                                  const std::string& settingsFileName, const FolderMover& moveFolder);

}  // namespace ondrix::app
