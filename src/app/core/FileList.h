// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The WAVE files of a folder as the file list shows them, and what their
// formats allow: "!" for MPEG Layer-3 data with a valid fact (already
// compressed), "w" for any other readable WAVE file, "?" when the format
// cannot be read. UI thread; reads files but keeps none open.

#include <cstdint>
#include <string>

#include <vector>
#include "wave/WaveTags.h"

namespace ondrix::app {

struct FileItem {
  std::string Name;  // without the folder
  bool Selected = false;
};

// The regular files of the folder whose names match the mask (ignoring letter
// case), together with extraNames that exist there, each once, sorted without
// regard to letter case.
std::vector<FileItem> ListFolder(const std::string& folder, const std::string& mask,
                                 const std::vector<std::string>& extraNames = {});

// ListFolder's files in the folder and in every subfolder below it, named by
// their path below the folder ("live/a.wav"): each folder's own files first,
// then its subfolders in ListFolder's order. Hidden subfolders (a name that
// starts with "."), symbolic links to folders and the folder excluded (the
// destination of a batch, whose files are outputs) are not entered.
struct FileTree {
  std::vector<FileItem> Items;
  std::vector<std::string> Unreadable;  // "folder: reason" of each subfolder that could not be listed
};
FileTree ListTree(const std::string& folder, const std::string& mask, const std::vector<std::string>& extraNames = {},
                  const std::string& excludedFolder = {});

struct FileInfo {
  bool Readable = false;
  std::uint16_t FormatTag = 0;
  bool FactValid = false;  // a "fact" chunk with a sample length other than 0
  std::string Why;         // what is wrong when it is not readable
};

// Why is the reason alone: whoever reports it names the file.
FileInfo ReadFileInfo(const std::string& fileName);

// The file's metadata (LIST/INFO, bext, ID3); none when it cannot be read.
wave::WaveTags ReadFileTags(const std::string& fileName);

// The library's messages name their file first ("name: reason"); the reason
// alone, for a caller that names the file itself. Other texts stay whole.
std::string ReasonWithoutName(const std::string& message, const std::string& fileName);

// '!', 'w' or '?'.
char MarkerOf(const FileInfo& info);

// Whether a file may stay selected: never when unreadable; an already
// compressed one only while MP3 output is on (the batch then copies it).
bool MaySelect(const FileInfo& info, bool outputMp3);

// Why a path named on the command line cannot be compressed: "" for a regular
// file (a link to one included), else "No such file or directory", "is a
// folder", "is a FIFO", "is a device", "is a socket" or the system's reason.
std::string WhyNotARegularFile(const std::string& path);
// The reason for a path that does not exist.
std::string NoSuchFileText();

}  // namespace ondrix::app
