// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/FileList.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <set>

#include "app/core/DestFormat.h"
#include "app/core/OutputFile.h"
#include "app/core/Paths.h"
#include "codecs/DriverFailure.h"
#include "convert/Chains.h"
#include "convert/FormatDetails.h"
#include "wave/WaveFileStream.h"
#include "wave/WaveStreamFormat.h"

namespace ondrix::app {

namespace fs = std::filesystem;

namespace {

// File lists read as people expect them: letter case does not split the
// order ("a.wav" before "B.WAV"); names equal but for case keep a fixed order.
bool ListedBefore(const std::string& a, const std::string& b) {
  // The parameter is unsigned because std::tolower is undefined for negative values, which a plain
  // char holding a UTF-8 byte can have.
  const auto lower = [](unsigned char c) { return std::tolower(c); };
  const bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                 [&](unsigned char x, unsigned char y) { return lower(x) < lower(y); });
  // The same comparison with the operands swapped: when neither name comes first, they differ at
  // most in case and the byte order decides, so "A.wav" precedes "a.wav". Without that last step
  // the sets ordered by this function would take the two for duplicates and drop one.
  const bool greater = std::lexicographical_compare(
      b.begin(), b.end(), a.begin(), a.end(), [&](unsigned char x, unsigned char y) { return lower(x) < lower(y); });
  return less || (!greater && a < b);
}

// Uncompressed audio, or a format that a codec decodes; otherwise *Why
// names the tag and, when the decoder module could not be loaded, why.
bool IsDecodable(wave::WaveFormat& format, std::string& why) {
  // Discards a failure left by an earlier call, so that the one taken below belongs to this
  // lookup.
  codecs::takeDriverFailure();
  if (!convert::FormatDetails(format).Description.empty()) return true;
  // A 16-bit tag prints as six characters, such as 0x0055, and the terminating zero makes seven.
  char tag[8];
  std::snprintf(tag, sizeof tag, "0x%04X", format.FormatTag());
  why = std::string("no codec decodes its format (tag ") + tag + ")";
  if (const std::string failure = codecs::takeDriverFailure(); !failure.empty()) why += ": " + failure;
  return false;
}

// Deeper trees than this are refused: only a loop of bind mounts makes one.
constexpr int kMaxDepth = 128;

// Compares what the paths lead to, not their spelling, so a relative path or a link to the
// excluded folder matches too. When the comparison fails the result is false and the folder is
// entered.
bool SameFolder(const fs::path& a, const std::string& b) {
  std::error_code error;
  return !b.empty() && fs::equivalent(a, b, error);
}

// Lists root/below and the folders under it; extraNames count in root only.
void ListBelow(const fs::path& root, const std::string& below, const std::string& mask,
               const std::vector<std::string>& extraNames, const std::string& excludedFolder, int depth,
               FileTree& tree) {
  const fs::path where = below.empty() ? root : root / below;
  const std::vector<std::string> noNames;
  for (const FileItem& item : ListFolder(where.string(), mask, below.empty() ? extraNames : noNames)) {
    tree.Items.push_back({below.empty() ? item.Name : below + "/" + item.Name, false});
  }
  // Subfolders are gathered first and entered after the loop, because a directory is read in no
  // particular order.
  std::set<std::string, decltype(&ListedBefore)> folders(&ListedBefore);
  std::error_code error;
  fs::directory_iterator it(where, error);
  // A root that cannot be opened gets no entry in Unreadable; only folders below it do.
  if (error) {
    if (!below.empty()) tree.Unreadable.push_back(where.string() + ": " + error.message());
    return;
  }
  for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
    // Kept apart from the iterator's error, which the loop condition tests: one entry that cannot
    // be examined is skipped and the listing goes on.
    std::error_code entryError;
    const std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    // The link test is needed since is_directory follows links, and a link to a parent folder
    // would lead round in a circle.
    if (it->is_symlink(entryError) || !it->is_directory(entryError)) continue;
    if (SameFolder(it->path(), excludedFolder)) continue;
    folders.insert(name);
  }
  // Reading broke off partway; the subfolders found until then are still entered.
  if (error) tree.Unreadable.push_back(where.string() + ": " + error.message());
  for (const std::string& name : folders) {
    const std::string next = below.empty() ? name : below + "/" + name;
    // The root has depth 0, so a folder at depth 128 still lists its files, but each of its
    // subfolders is reported instead of entered.
    if (depth >= kMaxDepth) {
      tree.Unreadable.push_back((root / next).string() + ": more than " + std::to_string(kMaxDepth) + " folders deep");
      continue;
    }
    ListBelow(root, next, mask, {}, excludedFolder, depth + 1, tree);
  }
}

}  // namespace

FileTree ListTree(const std::string& folder, const std::string& mask, const std::vector<std::string>& extraNames,
                  const std::string& excludedFolder) {
  FileTree tree;
  const fs::path root = folder.empty() ? fs::path(".") : fs::path(folder);
  ListBelow(root, "", mask, extraNames, excludedFolder, 0, tree);
  return tree;
}

std::vector<FileItem> ListFolder(const std::string& folder, const std::string& mask,
                                 const std::vector<std::string>& extraNames) {
  // The set sorts the names and keeps one entry for a name that both matches the mask and appears
  // in extraNames.
  std::set<std::string, decltype(&ListedBefore)> names(&ListedBefore);
  const fs::path where = folder.empty() ? fs::path(".") : fs::path(folder);
  std::error_code error;
  for (fs::directory_iterator it(where, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // An output still being written is nobody's source.
    if (IsTemporaryOutputName(name)) continue;
    // An error set here does not end the loop, since the increment sets the variable anew before
    // the condition reads it.
    if (MatchesMask(name, mask) && it->is_regular_file(error)) names.insert(name);
  }
  // These names need not match the mask, but must exist as regular files in this folder.
  for (const std::string& name : extraNames) {
    if (!IsTemporaryOutputName(name) && fs::is_regular_file(where / name, error)) names.insert(name);
  }
  std::vector<FileItem> items;
  for (const std::string& name : names) items.push_back({name, false});
  return items;
}

// Readable stays false until every check has passed. The tag and the fact flag are filled in
// before the decoder check, so a file refused there still carries them.
FileInfo ReadFileInfo(const std::string& fileName) {
  FileInfo info;
  try {
    const std::unique_ptr<wave::WaveStreamFormat> format = convert::Chains::FileFormat(fileName, &info.Why);
    if (!format) {
      info.Why = ReasonWithoutName(info.Why, fileName);
      if (info.Why.empty()) info.Why = "not a readable WAVE file";
      return info;
    }
    info.FormatTag = format->Format().FormatTag();
    info.FactValid = format->Fact().IsValid();
    // MPEG Layer-3 data passes without a decoder, as the batch can copy it undecoded.
    if (info.FormatTag != WAVE_FORMAT_MPEGLAYER3 && !IsDecodable(format->Format(), info.Why)) return info;
    info.Readable = true;
  } catch (const std::exception& e) {
    info.Why = e.what();
    if (info.Why.empty()) info.Why = "its format cannot be read";
  }
  return info;
}

wave::WaveTags ReadFileTags(const std::string& fileName) {
  try {
    if (const std::unique_ptr<wave::WaveFileStream> file = wave::WaveFileStream::OpenRead(fileName))
      return file->Tags();
  } catch (const std::exception&) {
    // A file that cannot be read has no tags to show.
  }
  return {};
}

std::string ReasonWithoutName(const std::string& message, const std::string& fileName) {
  const std::string prefix = fileName + ": ";
  // Searching backwards from position 0 can match only at the start: for "a.wav", "a.wav: no data"
  // becomes "no data".
  return message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
}

char MarkerOf(const FileInfo& info) {
  if (!info.Readable) return '?';
  // MPEG Layer-3 data without a valid fact is marked 'w', like any other readable file.
  return info.FactValid && info.FormatTag == WAVE_FORMAT_MPEGLAYER3 ? '!' : 'w';
}

bool MaySelect(const FileInfo& info, bool outputMp3) {
  if (!info.Readable) return false;
  // Without a valid fact, MPEG Layer-3 data stays selectable even when MP3 output is off.
  return !(info.FactValid && !outputMp3 && info.FormatTag == WAVE_FORMAT_MPEGLAYER3);
}

std::string NoSuchFileText() { return std::strerror(ENOENT); }

std::string WhyNotARegularFile(const std::string& path) {
  struct stat status {};
  // stat follows links, so a link is judged by its target, and a dangling one gives the same text
  // as a missing file.
  if (stat(path.c_str(), &status) != 0) return std::strerror(errno);
  if (S_ISREG(status.st_mode)) return {};
  if (S_ISDIR(status.st_mode)) return "is a folder";
  if (S_ISFIFO(status.st_mode)) return "is a FIFO";
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return "is a device";
  if (S_ISSOCK(status.st_mode)) return "is a socket";
  return "is not a regular file";
}

}  // namespace ondrix::app
