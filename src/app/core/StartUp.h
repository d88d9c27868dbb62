#pragma once
// The settings part of the start-up, shared by every front end: a settings file
// with the defaults when there is none, then the settings of the kind of start.
// UI thread only.

#include <string>

#include "app/core/CommandLine.h"

namespace ondrix::app {

// Interactive: reads the settings file (InDir too when withFolder); unattended:
// applies the command line and ignores withFolder; help only: nothing. Errors as
// ReadSettingsFile and ApplyCommandLine give them. Only an unattended start
// returns options.
TUnattendedOptions LectureIni(TSettings& settings, bool withFolder, const TCommandLine& commandLine,
                              const std::string& iniFileName, const TFolderMover& moveFolder);

// InitFichierIni(false) and then LectureIni(true): what the start-up does before
// the target format is built. settings.InDir must hold the folder shown at start.
TUnattendedOptions StartUpSettings(TSettings& settings, const TCommandLine& commandLine,
                                   const std::string& iniFileName, const TFolderMover& moveFolder);

}  // namespace ondrix::app
