// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/NameComparison.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "app/core/Paths.h"

namespace ondrix::app {

namespace fs = std::filesystem;

namespace {

constexpr NameRule kExact{};
// What a folder that cannot be probed is taken to do.
constexpr NameRule kFoldsAll{true, true};

std::string AsciiFolded(std::string text, int (*convert)(int)) {
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up belong to multi-byte UTF-8 letters and stay as they are, so valid UTF-8
    // remains valid.
    if (byte < 0x80) c = static_cast<char>(convert(byte));
  }
  return text;
}

int AsciiLower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }
int AsciiUpper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// A name that no file has: the process and 64 random bits.
std::string ProbeStem() {
  unsigned long long bits = 0;
  if (getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits)) {
    // Without random bits, a stack address mixed with the clock has to do; O_EXCL still refuses a
    // name that is already taken.
    bits = static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&bits)) ^
           static_cast<unsigned long long>(time(nullptr));
  }
  char stem[64];
  std::snprintf(stem, sizeof stem, ".ondrix-name-probe-%ld-%016llx", static_cast<long>(getpid()), bits);
  return stem;
}

// Each name is followed by a slash: {"new", "disc1"} gives "new/disc1/", and an empty list gives
// "".
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + "/";
  return text;
}

std::string DeviceAndInode(dev_t device, ino_t inode) {
  return std::to_string(device) + ":" + std::to_string(inode) + "/";
}

}  // namespace

// Everything after the open goes through the folder's descriptor, so creation, lookups and removal
// concern the same folder even if its path is renamed meanwhile.
NameRule ProbeNameRule(const std::string& folder) {
  const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return kFoldsAll;
  const std::string stem = ProbeStem();
  const std::string composed = stem + "-\xC3\xA9";     // ends in "é" as one code point
  const std::string decomposed = stem + "-e\xCC\x81";  // "e" and a combining acute accent
  std::string made = composed;
  const auto create = [dir](const std::string& name) {
    // O_EXCL makes creation fail on an existing name, so the file unlinked at the end is the one
    // made here.
    return openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  };
  int file = create(made);
  // Only an error about the name itself is worth a second try in plain ASCII; a read-only or full
  // folder goes straight on to kFoldsAll.
  if (file < 0 && (errno == EILSEQ || errno == EINVAL)) {
    made = stem;  // a file system that takes no such letter
    file = create(made);
  }
  if (file < 0) {
    close(dir);
    return kFoldsAll;
  }
  close(file);
  const auto found = [dir](const std::string& name) {
    struct stat info {};
    return fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
  };
  NameRule rule;
  // The capitals are found only if the folder ignores case, since the stem contains small letters
  // and the probe was created under that spelling alone.
  rule.FoldsCase = found(AsciiFolded(made, AsciiUpper));
  // Where no "é" can be written, no two names differ in its form.
  rule.IgnoresNormalization = made == composed ? found(decomposed) : rule.FoldsCase;
  // Removed only after both lookups, which need the probe to exist.
  unlinkat(dir, made.c_str(), 0);
  close(dir);
  return rule;
}

std::string ComparedName(const std::string& name, NameRule rule) {
  if (rule == kExact) return name;
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
  std::string roundTrip;
  text.toUTF8String(roundTrip);
  // Prepared early because it is the answer wherever ICU cannot be used below.
  const std::string asBytes = rule.FoldsCase ? AsciiFolded(name, AsciiLower) : name;
  if (roundTrip != name) return asBytes;  // not UTF-8: ill-formed bytes were replaced

  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString compared;
  // Case folding normalizes too, even when the rule does not ask for it. The other branch is thus
  // reached only by a rule that ignores normalization alone, exact rules having returned above.
  if (rule.FoldsCase) {
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return asBytes;
    compared = nfd->normalize(text, status);
    compared.foldCase(U_FOLD_CASE_DEFAULT);
    // Folding can produce text that is no longer in NFD, so a second pass is needed before the
    // forms can be compared byte by byte.
    compared = nfd->normalize(compared, status);
  } else {
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return asBytes;
    compared = nfc->normalize(text, status);
  }
  if (U_FAILURE(status)) return asBytes;
  std::string result;
  compared.toUTF8String(result);
  return result;
}

// For "music/Take1.wav" in an existing folder with exact names, device 2049 and inode 77, the text
// is "2049:77/Take1.wav".
PathKeys::NameKey PathKeys::Key(const std::string& path) {
  const FolderAndName parts = SplitAfterLastSlash(path);
  const FolderKey& folder = folderKey(parts.Folder);
  return {folder.Prefix + ComparedName(parts.Name, folder.Rule), folder.Device};
}

// Looked up by device and inode, so two paths to one folder share a single probe where the file
// system gives them the same inode.
NameRule PathKeys::RuleOf(const std::string& existingFolder, dev_t device, ino_t inode) {
  const auto known = fRules.find({device, inode});
  if (known != fRules.end()) return known->second;
  return fRules.emplace(std::make_pair(device, inode), ProbeNameRule(existingFolder)).first->second;
}

const PathKeys::FolderKey& PathKeys::folderKey(const std::string& folder) {
  const auto known = fFolders.find(folder);
  if (known != fFolders.end()) return known->second;

  // Links and ".." resolved as far as the folder exists; the rest as written.
  const fs::path asked = folder.empty() ? fs::path(".") : fs::path(folder);
  std::error_code error;
  fs::path full = fs::absolute(asked, error);
  if (error) {
    full = asked.lexically_normal();  // no working folder: the path as named
  } else if (fs::path resolved = fs::weakly_canonical(full, error); !error) {
    full = std::move(resolved);
  } else {
    full = full.lexically_normal();
  }
  // A trailing slash leaves an empty last name, which the loop below would take for a folder to be
  // made; parent_path() turns "/a/b/" into "/a/b".
  if (full.has_relative_path() && full.filename().empty()) full = full.parent_path();

  // The nearest existing folder above, and the folders still to be made under it.
  std::vector<std::string> toMake;
  struct stat existing {};
  // If only /mnt exists, "/mnt/new/disc1" ends with full at "/mnt" and toMake as {"new", "disc1"};
  // inserting at the front keeps the names in path order. The climb ends at the root at the
  // latest.
  while (stat(full.c_str(), &existing) != 0 && full.has_relative_path()) {
    toMake.insert(toMake.begin(), full.filename().string());
    full = full.parent_path();
  }
  FolderKey key;
  key.Device = existing.st_dev;
  key.Rule = RuleOf(full.string(), existing.st_dev, existing.st_ino);
  if (key.Rule == kExact) {
    key.Prefix = DeviceAndInode(existing.st_dev, existing.st_ino) + Joined(toMake);
  } else {
    // The path below the root of the file system, compared as its names are.
    std::vector<std::string> below = toMake;
    fs::path root = full;
    struct stat rootInfo = existing;
    // Climbs until the parent is on another device, which leaves rootInfo at the mount point. With
    // a folding file system mounted at /mnt/usb, device 2065 and root inode 1, "/mnt/usb/Music"
    // gets the prefix "2065:1/music/".
    while (root.has_relative_path()) {
      struct stat parent {};
      if (stat(root.parent_path().c_str(), &parent) != 0 || parent.st_dev != existing.st_dev) break;
      below.insert(below.begin(), root.filename().string());
      root = root.parent_path();
      rootInfo = parent;
    }
    key.Prefix = DeviceAndInode(rootInfo.st_dev, rootInfo.st_ino) + ComparedName(Joined(below), key.Rule);
  }
  return fFolders.emplace(folder, std::move(key)).first->second;
}

}  // namespace ondrix::app
