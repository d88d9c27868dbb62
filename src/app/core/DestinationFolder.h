// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Destination folders that do not exist yet: made with their parents, for the
// command line's /dest, the preferences' destination and the subfolders a
// recursive batch makes again under its destination.

#include <string>

namespace ondrix::app {

// Creates the folder and every missing parent, and flushes each folder it
// made to the disk with the folder that holds the outermost of them, so that
// no source goes while a folder of its outputs may still vanish in a crash.
// True when the folder exists afterwards (*created tells whether this call
// made it); false with *why naming the folder and the reason, also when the
// name is a file or a flush failed.
bool CreateFolderWithParents(const std::string& folder, bool* created, std::string* why);

// The folder's entries and its own inode written to the disk; false with
// errno set otherwise (a failed close counts). "" is the current folder.
bool FlushFolder(const std::string& folder);

// The folder part of a file name, made when missing.
bool CreateFolderOf(const std::string& fileName, std::string* why);

}  // namespace ondrix::app
