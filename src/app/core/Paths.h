// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Path names and file masks.

#include <string>

namespace ondrix::app {

// folder + "/" + name, with no second "/" when the folder already ends with one;
// an empty folder gives "/" + name. A name that is a whole path already (it
// starts with "/": a file brought in from another folder) is kept as it is.
std::string AddDir(const std::string& folder, const std::string& name);

// The text less its last count characters (empty when it is shorter).
std::string DropLast(const std::string& text, std::size_t count);

struct FolderAndName {
  std::string Folder;  // up to and including the last "/"; empty when there is none
  std::string Name;    // the rest
};
// Splits after the last "/": "/music/*.wav" gives "/music/" and "*.wav".
FolderAndName SplitAfterLastSlash(const std::string& path);

// A file mask as the shell writes it: "*" any run, "?" one
// character, "[0-9]" and "[!a]" one of a set; a backslash takes the next
// character as it is. Names and masks are UTF-8; letter case is ignored:
// "*.wav" matches "SONG.WAV". A mask also matches the name it spells whole,
// so "take[1].wav" names the file of that name.
bool MatchesMask(const std::string& name, const std::string& mask);

// Whether the mask has a wildcard ("*", "?" or "[") rather than naming one file.
bool HasWildcards(const std::string& mask);

// The path as named below the folder: "sub/a.wav" for "/in/sub/a.wav" below
// "/in" or "/in/"; the path unchanged when it does not lie below the folder.
std::string PathBelow(const std::string& path, const std::string& folder);

}  // namespace ondrix::app
