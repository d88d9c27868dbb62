// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names of a source's outputs.
//
// Beside the source (OutputsBesideSources): song.wav gives song!.wav and the raw
// copy song!!s.mp3. In OutputFolder: song.wav and song!s.mp3, or the "!.wav" form when
// that would name the source itself. An already compressed source is copied
// into base + ".mp3" in the destination folder.

#include <string>
#include <utility>
#include <vector>

#include "app/core/Settings.h"

namespace ondrix::app {

struct OutputNames {
  std::string SourceFileName;
  std::string DestFileName;  // the MPEG Layer-3 WAVE file
  std::string RawMp3Name;    // raw copy of DestFileName
  std::string CopyMp3Name;   // raw copy of a source that already holds MPEG Layer-3 data
};

// folder: the folder the file list shows; item: a name of the file list, a
// path below the folder ("live/a.wav", from a recursive listing: in OutputFolder its
// outputs go under the same path), or the whole path of a file from another
// folder (its outputs go beside it, or under its name in OutputFolder).
OutputNames MakeOutputNames(const std::string& folder, const std::string& item, const Settings& settings);

// What the progress shows as the destination: DestFileName, or with MP3 output
// only the same name ending in "mp3".
std::string DestCaption(const OutputNames& names, const Settings& settings);

struct FileItem;

// The items of a listing that are outputs of other items of it, as these
// settings name outputs: for each such item's index, the source it would be
// an output of. A batch takes none of them as a source when it holds MPEG
// Layer-3 data or cannot be read (a leftover of a stopped run).
std::vector<std::pair<std::size_t, std::string>> OutputsAmong(const std::vector<FileItem>& items,
                                                              const std::string& folder, const Settings& settings);

// Whether a name has the form of an MPEG Layer-3 WAVE output written beside
// its source ("song!.wav", any letter case).
bool HasBesideSourceOutputName(const std::string& name);

}  // namespace ondrix::app
