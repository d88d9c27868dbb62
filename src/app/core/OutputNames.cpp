// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/OutputNames.h"

#include <filesystem>

#include "app/core/Conversions.h"
#include "app/core/FileList.h"
#include "app/core/Paths.h"

#include <map>

namespace ondrix::app {

namespace {

// The name less a ".wav" ending (any letter case); a name without one keeps
// every character of its own.
std::string WithoutWav(const std::string& name) {
  const std::string ending = ".wav";
  if (name.size() >= ending.size() && SameTextIgnoringCase(name.substr(name.size() - ending.size()), ending))
    return DropLast(name, ending.size());
  return name;
}

}  // namespace

OutputNames MakeOutputNames(const std::string& folder, const std::string& item, const Settings& settings) {
  OutputNames names;
  names.SourceFileName = AddDir(folder, item);
  // The extension is dropped from the name alone, never from a folder.
  const std::string base = WithoutWav(item);
  const std::string besideSource = AddDir(folder, base + "!.wav");
  if (settings.OutputsBesideSources) {
    names.DestFileName = besideSource;
    names.CopyMp3Name = AddDir(folder, base + ".mp3");
  } else {
    // An item from another folder carries its whole path, and in OutputFolder only its
    // name counts; an item below the folder (a recursive batch) keeps its path
    // below it, so the subfolder tree is made again under OutputFolder.
    const std::string name = !item.empty() && item.front() == '/' ? SplitAfterLastSlash(item).Name : item;
    names.DestFileName = AddDir(settings.OutputFolder, name);
    std::error_code error;
    if (std::filesystem::equivalent(names.DestFileName, names.SourceFileName, error)) {
      names.DestFileName = besideSource;
    }
    names.CopyMp3Name = AddDir(settings.OutputFolder, WithoutWav(name) + ".mp3");
  }
  const FolderAndName dest = SplitAfterLastSlash(names.DestFileName);
  names.RawMp3Name = dest.Folder + WithoutWav(dest.Name) + "!s.mp3";
  return names;
}

std::string DestCaption(const OutputNames& names, const Settings& settings) {
  if (settings.OutputWav) return names.DestFileName;
  return DropLast(names.DestFileName, 3) + "mp3";
}

std::vector<std::pair<std::size_t, std::string>> OutputsAmong(const std::vector<FileItem>& items,
                                                              const std::string& folder, const Settings& settings) {
  const auto key = [](const std::string& name) { return std::filesystem::path(name).lexically_normal().string(); };
  std::map<std::string, std::string> outputs;  // output name -> its source
  for (const FileItem& item : items) {
    const OutputNames names = MakeOutputNames(folder, item.Name, settings);
    for (const std::string* output : {&names.DestFileName, &names.RawMp3Name, &names.CopyMp3Name}) {
      outputs.emplace(key(*output), names.SourceFileName);
    }
  }
  std::vector<std::pair<std::size_t, std::string>> found;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string source = AddDir(folder, items[i].Name);
    const auto it = outputs.find(key(source));
    if (it != outputs.end() && key(it->second) != key(source)) found.emplace_back(i, it->second);
  }
  return found;
}

bool HasBesideSourceOutputName(const std::string& name) {
  const std::string ending = "!.wav";
  return name.size() >= ending.size() && SameTextIgnoringCase(name.substr(name.size() - ending.size()), ending);
}

}  // namespace ondrix::app
