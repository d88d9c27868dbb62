// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file Ondrix.ini: thirteen "key=value" lines ended by CR LF, in a
// fixed order, then the keys added since (MoveToTrash, FilesAtOnce=Automatic or
// a count, SkipExisting; BitRate and VbrQuality, not numbers read as
// Automatic); a file without an added key reads as that setting's default.
// Reading looks each key up case-insensitively in the first line that has it
// before its first "="; values are taken as they are (Booleans are
// true only for "True"). Lines of other keys are ignored and dropped at the next
// write. UI thread only.

#include <functional>
#include <string>

#include "app/core/Settings.h"

namespace ondrix::app {

// $XDG_CONFIG_HOME/Ondrix/Ondrix.ini, or ~/.config/Ondrix/Ondrix.ini when the
// variable is unset, empty or not an absolute path.
std::string DefaultSettingsFileName();

// Moves the folder list to a folder (which also makes it the current folder and
// SourceFolder); throws InOutError naming the folder when it cannot be entered.
using FolderMover = std::function<void(const std::string& folder)>;

// The folder mover of a front end without a folder list: makes the folder the
// process's current folder and stores its absolute path in SourceFolder.
void EnterFolder(Settings& settings, const std::string& folder);

// force false: when the file exists, nothing at all; otherwise the defaults are
// set and written. force true ("Restore Default"): the defaults, nothing written.
void InitSettingsFile(Settings& settings, bool force, const std::string& settingsFileName);

// Loads the file into the settings; false (and nothing changed) when it does not
// exist. withFolder applies SourceFolder through moveFolder (an empty SourceFolder moves
// nothing). A bad number throws ConversionError and an unreadable file or folder
// InOutError; the keys read before the failure keep their new values.
bool ReadSettingsFile(Settings& settings, const std::string& settingsFileName, bool withFolder,
                      const FolderMover& moveFolder);

// The lines as the file holds them: the thirteen, then the two bit rate keys.
std::string SettingsFileText(const Settings& settings);

// Creates the file's folder when missing and replaces the file; throws
// InOutError naming the file when it cannot be written.
void SaveSettingsFile(const Settings& settings, const std::string& settingsFileName);

}  // namespace ondrix::app
