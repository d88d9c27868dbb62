// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/OutputNameCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <set>

#include "app/core/FileList.h"
#include "app/core/NameComparison.h"
#include "app/core/Paths.h"
#include "app/core/SourceStamp.h"
#include "wave/WaveFormat.h"

namespace ondrix::app {

namespace {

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

// Why no file can have this name in its folder: a name longer than the
// folder's file system takes (NAME_MAX bytes; a folder not made yet counts 255).
std::string NameLengthProblem(const std::string& name) {
  const FolderAndName parts = SplitAfterLastSlash(name);
  const long most = pathconf(parts.Folder.empty() ? "." : parts.Folder.c_str(), _PC_NAME_MAX);
  const std::size_t limit = most > 0 ? static_cast<std::size_t>(most) : 255;
  if (parts.Name.size() <= limit) return {};
  return "its output name " + parts.Name + " is too long for its folder (" + std::to_string(parts.Name.size()) +
         " bytes, at most " + std::to_string(limit) + ")";
}

}  // namespace

std::string ExistingFileProblem(const std::string& name, OutputKind kind, const ReplaceRule& rule, bool* inTheWay) {
  if (inTheWay != nullptr) *inTheWay = false;
  struct stat info {};
  if (lstat(name.c_str(), &info) != 0) return {};  // free, or writing it fails with its own reason
  if (S_ISLNK(info.st_mode)) return name + " is a link; nothing is written through it";
  if (!S_ISREG(info.st_mode)) return name + " is " + KindText(info) + ", not a regular file";
  if (info.st_size == 0) return {};  // holds nothing to lose
  if (kind == OutputKind::RawMp3) {
    if (!StartsLikeMp3(name)) return name + " exists and is not an MP3 file; it is kept";
  } else {
    const FileInfo wave = ReadFileInfo(name);
    if (!wave.Readable || wave.FormatTag != WAVE_FORMAT_MPEGLAYER3)
      return name + " exists and is not an MPEG Layer-3 WAVE file; it is kept";
  }
  if (rule.ReplaceAny) return {};
  const std::optional<SourceStamp> stamp = ReadOutputStamp(name, kind);
  if (stamp && (rule.HashSource ? IsStampOf(*stamp, rule.Source, false) : stamp->Path == StampPath(rule.Source)))
    return {};
  if (inTheWay != nullptr) *inTheWay = true;
  if (stamp && stamp->Path == StampPath(rule.Source))
    return name + " exists, made by Ondrix from " + stamp->Path + " when it held other audio; it is kept";
  return name + " exists, " + MakerText(stamp) + "; it is kept";
}

std::vector<NameCheck> CheckOutputNames(const std::vector<PlannedFile>& files) {
  PathKeys keys;
  std::vector<std::vector<std::string>> outputKeys(files.size());
  std::set<dev_t> outputDevices;
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (const PlannedOutput& output : files[i].Outputs) {
      const PathKeys::NameKey key = keys.Key(output.Name);
      outputKeys[i].push_back(key.Text);
      outputDevices.insert(key.Device);
    }
  }
  // The sources, as files (whatever name reaches them) and by name as the
  // destination compares names: only a source on a device that takes outputs
  // can be reached by an output's name.
  std::map<std::pair<dev_t, ino_t>, std::string> sources;
  std::map<std::string, std::string> sourceNames;
  for (const PlannedFile& file : files) {
    struct stat info {};
    if (stat(file.Source.c_str(), &info) != 0) continue;
    sources[{info.st_dev, info.st_ino}] = file.Source;
    if (outputDevices.count(info.st_dev) != 0) sourceNames.emplace(keys.Key(file.Source).Text, file.Source);
  }

  std::map<std::string, std::size_t> claims;  // output keys, with the file whose outputs they are
  std::vector<NameCheck> checks(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string& refusal = checks[i].Refusal;
    std::vector<std::string>& inTheWay = checks[i].InTheWay;
    const ReplaceRule rule{files[i].Source, files[i].ReplaceAny, true};
    // Every output's name fits before any is written.
    for (const PlannedOutput& output : files[i].Outputs) {
      refusal = NameLengthProblem(output.Name);
      if (!refusal.empty()) break;
    }
    if (!refusal.empty()) continue;
    for (std::size_t k = 0; k < files[i].Outputs.size(); ++k) {
      const PlannedOutput& output = files[i].Outputs[k];
      const std::string& key = outputKeys[i][k];
      struct stat info {};
      if (stat(output.Name.c_str(), &info) == 0) {
        const auto source = sources.find({info.st_dev, info.st_ino});
        if (source != sources.end()) {
          refusal = "its output would overwrite " + source->second + ", a source of this batch";
          break;
        }
      }
      if (const auto source = sourceNames.find(key); source != sourceNames.end()) {
        refusal = "its output would overwrite " + source->second + ", a source of this batch";
        break;
      }
      bool another = false;
      std::string problem = ExistingFileProblem(output.Name, output.Kind, rule, &another);
      if (another) {
        // In the way of this file alone: the others of its outputs are checked too, to be listed.
        inTheWay.push_back(problem);
        continue;
      }
      refusal = std::move(problem);
      if (!refusal.empty()) break;
      if (const auto claim = claims.find(key); claim != claims.end() && claim->second != i) {
        refusal =
            "its output " + output.Name + " would also be the output of " + files[claim->second].Source + "; skipped";
        break;
      }
    }
    if (!refusal.empty()) {
      inTheWay.clear();
      continue;
    }
    if (!inTheWay.empty()) {
      refusal = inTheWay.front();
      for (std::size_t k = 1; k < inTheWay.size(); ++k) refusal += "; " + inTheWay[k];
      continue;
    }
    for (const std::string& key : outputKeys[i]) claims.emplace(key, i);
  }
  return checks;
}

}  // namespace ondrix::app
