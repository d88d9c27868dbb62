#include "app/core/OutputNames.h"

#include <filesystem>

#include "app/core/Paths.h"

TOutputNames MakeOutputNames(const std::string& folder, const std::string& item,
                             const TSettings& settings) {
  TOutputNames names;
  names.SourceFileName = AddDir(folder, item);
  const std::string besideSource = DropLast(names.SourceFileName, 4) + "!.wav";
  const std::string base = DropLast(item, 4);
  if (settings.SameDestinationDir) {
    names.DestFileName = besideSource;
    names.CopyMp3Name = AddDir(folder, base + ".mp3");
  } else {
    names.DestFileName = AddDir(settings.OutDir, item);
    std::error_code error;
    if (std::filesystem::equivalent(names.DestFileName, names.SourceFileName, error)) {
      names.DestFileName = besideSource;
    }
    names.CopyMp3Name = AddDir(settings.OutDir, base + ".mp3");
  }
  names.RawMp3Name = DropLast(names.DestFileName, 4) + "!s.mp3";
  return names;
}

std::string DestCaption(const TOutputNames& names, const TSettings& settings) {
  if (settings.OutputWav) return names.DestFileName;
  return DropLast(names.DestFileName, 3) + "mp3";
}
