#include "app/core/OutputNames.h"

#include <filesystem>

#include "app/core/Paths.h"

TOutputNames MakeOutputNames(const std::string& folder, const std::string& item,
                             const TSettings& settings) {
  TOutputNames names;
  names.SourceFileName = AddDir(folder, item);
  // The extension is dropped from the name alone: a name of four characters
  // or fewer leaves an empty base, never a shorter folder.
  const std::string base = DropLast(item, 4);
  const std::string besideSource = AddDir(folder, base + "!.wav");
  if (settings.SameDestinationDir) {
    names.DestFileName = besideSource;
    names.CopyMp3Name = AddDir(folder, base + ".mp3");
  } else {
    // An item from another folder carries its path; in OutDir only its name counts.
    const std::string name = SplitAfterLastSlash(item).Name;
    names.DestFileName = AddDir(settings.OutDir, name);
    std::error_code error;
    if (std::filesystem::equivalent(names.DestFileName, names.SourceFileName, error)) {
      names.DestFileName = besideSource;
    }
    names.CopyMp3Name = AddDir(settings.OutDir, DropLast(name, 4) + ".mp3");
  }
  const TFolderAndName dest = SplitAfterLastSlash(names.DestFileName);
  names.RawMp3Name = dest.Folder + DropLast(dest.Name, 4) + "!s.mp3";
  return names;
}

std::string DestCaption(const TOutputNames& names, const TSettings& settings) {
  if (settings.OutputWav) return names.DestFileName;
  return DropLast(names.DestFileName, 3) + "mp3";
}
