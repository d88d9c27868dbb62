#include "app/core/OutputNameCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <map>

#include "app/core/FileList.h"
#include "app/core/OutputFile.h"
#include "app/core/Paths.h"
#include "wave/TDSWaveFormat.h"

namespace {

std::string FoldCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The first bytes of a raw MP3: an ID3v2 tag or an MPEG audio frame of layer III.
bool StartsLikeMp3(const std::string& name) {
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char head[4] = {};
  struct stat info {};
  const bool read4 = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && read(fd, head, 4) == 4;
  close(fd);
  if (!read4) return false;
  if (head[0] == 'I' && head[1] == 'D' && head[2] == '3') return true;
  return head[0] == 0xFF && (head[1] & 0xE0) == 0xE0 && ((head[1] >> 1) & 3) == 1;
}

std::string KindText(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return "a folder";
  if (S_ISFIFO(info.st_mode)) return "a FIFO";
  if (S_ISSOCK(info.st_mode)) return "a socket";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device";
  return "not a regular file";
}

// A folder as one key, whatever path reaches it.
std::string FolderKey(const std::string& folder) {
  struct stat info {};
  if (stat(folder.empty() ? "." : folder.c_str(), &info) != 0) return folder;
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + "/";
}

// Whether the folder's file system takes names that differ only in letter
// case for one name: a file made there is looked up in capitals.
bool IgnoresLetterCase(const std::string& folder) {
  std::string why;
  const std::unique_ptr<TOutputFile> probe = TOutputFile::Begin(AddDir(folder, "case-probe"), &why);
  if (!probe) return false;
  const TFolderAndName parts = SplitAfterLastSlash(probe->TempName());
  struct stat lower {}, upper {};
  return stat(probe->TempName().c_str(), &lower) == 0 &&
         stat((parts.Folder + UpperCase(parts.Name)).c_str(), &upper) == 0 && lower.st_ino == upper.st_ino &&
         lower.st_dev == upper.st_dev;
}

// Why no file can have this name in its folder: a name longer than the
// folder's file system takes (NAME_MAX bytes; a folder not made yet counts 255).
std::string NameLengthProblem(const std::string& name) {
  const TFolderAndName parts = SplitAfterLastSlash(name);
  const long most = pathconf(parts.Folder.empty() ? "." : parts.Folder.c_str(), _PC_NAME_MAX);
  const std::size_t limit = most > 0 ? static_cast<std::size_t>(most) : 255;
  if (parts.Name.size() <= limit) return {};
  return "its output name " + parts.Name + " is too long for its folder (" + std::to_string(parts.Name.size()) +
         " bytes, at most " + std::to_string(limit) + ")";
}

}  // namespace

std::string ExistingFileProblem(const std::string& name, TOutputKind kind) {
  struct stat info {};
  if (lstat(name.c_str(), &info) != 0) return {};  // free, or writing it fails with its own reason
  if (S_ISLNK(info.st_mode)) return name + " is a link; nothing is written through it";
  if (!S_ISREG(info.st_mode)) return name + " is " + KindText(info) + ", not a regular file";
  if (info.st_size == 0) return {};
  if (kind == TOutputKind::RawMp3) {
    if (StartsLikeMp3(name)) return {};
    return name + " exists and is not an MP3 file; it is kept";
  }
  const TFileInfo wave = ReadFileInfo(name);
  if (wave.Readable && wave.FormatTag == WAVE_FORMAT_MPEGLAYER3) return {};
  return name + " exists and is not an MPEG Layer-3 WAVE file; it is kept";
}

std::vector<std::string> CheckOutputNames(const std::vector<TPlannedFile>& files) {
  std::map<std::pair<dev_t, ino_t>, std::string> sources;
  for (const TPlannedFile& file : files) {
    struct stat info {};
    if (stat(file.Source.c_str(), &info) == 0) sources[{info.st_dev, info.st_ino}] = file.Source;
  }

  struct TClaim {
    std::size_t File;
    std::string Key;  // folder key and name as written
  };
  std::multimap<std::string, TClaim> claims;  // by folder key and case-folded name
  std::map<std::string, bool> ignoresCase;    // by folder key
  // Names that differ only in letter case are one name where the folder ignores case.
  const auto sameName = [&](const TClaim& claim, const std::string& folderKey, const std::string& key,
                            const std::string& folder) {
    if (claim.Key == key) return true;
    auto known = ignoresCase.find(folderKey);
    if (known == ignoresCase.end()) known = ignoresCase.emplace(folderKey, IgnoresLetterCase(folder)).first;
    return known->second;
  };

  std::vector<std::string> refusals(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string& refusal = refusals[i];
    // Every output's name fits before any is written.
    for (const TPlannedOutput& output : files[i].Outputs) {
      refusal = NameLengthProblem(output.Name);
      if (!refusal.empty()) break;
    }
    if (!refusal.empty()) continue;
    for (const TPlannedOutput& output : files[i].Outputs) {
      struct stat info {};
      if (stat(output.Name.c_str(), &info) == 0) {
        const auto source = sources.find({info.st_dev, info.st_ino});
        if (source != sources.end()) {
          refusal = "its output would overwrite " + source->second + ", a source of this batch";
          break;
        }
      }
      refusal = ExistingFileProblem(output.Name, output.Kind);
      if (!refusal.empty()) break;
      const TFolderAndName parts = SplitAfterLastSlash(output.Name);
      const std::string folderKey = FolderKey(parts.Folder);
      const auto [first, last] = claims.equal_range(folderKey + FoldCase(parts.Name));
      for (auto claim = first; claim != last && refusal.empty(); ++claim) {
        if (claim->second.File != i && sameName(claim->second, folderKey, folderKey + parts.Name, parts.Folder)) {
          refusal = "its output " + output.Name + " would also be the output of " +
                    files[claim->second.File].Source + "; skipped";
        }
      }
      if (!refusal.empty()) break;
    }
    if (!refusal.empty()) continue;
    for (const TPlannedOutput& output : files[i].Outputs) {
      const TFolderAndName parts = SplitAfterLastSlash(output.Name);
      const std::string folderKey = FolderKey(parts.Folder);
      claims.emplace(folderKey + FoldCase(parts.Name), TClaim{i, folderKey + parts.Name});
    }
  }
  return refusals;
}
