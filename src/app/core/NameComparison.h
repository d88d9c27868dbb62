// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names as the file system of a folder compares them.
//
// Linux names are bytes, but exFAT, FAT, a case-folding folder or a share of
// another system take several spellings for one name ("Take1.wav" and
// "take1.wav", "café" composed and decomposed). Which spellings are one is
// asked of the file system itself: a probe file is made under one spelling
// and looked up under others. Inode numbers cannot tell, since FUSE file
// systems give each spelling an inode of its own.

#include <sys/types.h>

#include <map>
#include <string>
#include <utility>

namespace ondrix::app {

struct NameRule {
  bool FoldsCase = false;             // "Take1.wav" and "take1.wav" are one name
  bool IgnoresNormalization = false;  // "café" composed (NFC) and decomposed (NFD) are one name
  bool operator==(const NameRule&) const = default;
};

// How the existing folder compares names: a probe file of a name no other
// file has is made there, looked up with its ASCII letters in capitals and
// with its "é" decomposed, and removed. A folder where no probe can be made
// (read-only, full, not a folder) gives a rule that folds both, the side on
// which two names are never taken for two when the file system holds one.
NameRule ProbeNameRule(const std::string& folder);

// The name in the form that the rule compares: two names are one under the
// rule when these forms are equal. Exact: the bytes. Normalization ignored:
// the NFC form. Case folded: Unicode's full case folding between NFD forms
// (canonical caseless matching), so that "Öl" is "öl" and "Straße" is
// "STRASSE"; folding more than the file system does can only make two names
// one, never one name two. A name that is not valid UTF-8 keeps its bytes,
// with ASCII letters folded when the rule folds case.
std::string ComparedName(const std::string& name, NameRule rule);

// Keys of file paths, equal when the paths name one file as the file systems
// of their folders compare names. A folder that does not exist yet (a new
// destination tree) is compared as the nearest existing folder above it
// compares names, since it will be made there. Where names are exact, a
// folder is known by its device and inode; where they fold, by its path
// below the root of its file system, folded too, since a FUSE file system
// gives each spelling of a folder an inode of its own. Each folder is probed
// once. Not thread-safe; UI thread.
class PathKeys {
 public:
  struct NameKey {
    std::string Text;
    dev_t Device = 0;  // of the nearest existing folder
  };
  NameKey Key(const std::string& path);

 private:
  struct FolderKey {
    std::string Prefix;  // the folder's own key, ending in "/"
    NameRule Rule;
    dev_t Device = 0;
  };
  const FolderKey& folderKey(const std::string& folder);
  NameRule RuleOf(const std::string& existingFolder, dev_t device, ino_t inode);

  std::map<std::string, FolderKey> fFolders;           // by folder as named
  std::map<std::pair<dev_t, ino_t>, NameRule> fRules;  // by existing folder probed
};

}  // namespace ondrix::app
