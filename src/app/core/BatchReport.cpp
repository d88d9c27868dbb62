// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/BatchReport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/core/DestinationFolder.h"
#include "app/core/NameComparison.h"
#include "app/core/OutputFile.h"
#include "app/core/OutputNames.h"
#include "app/core/Paths.h"

namespace ondrix::app {

using json = nlohmann::ordered_json;

namespace {

json TextOrNull(const std::string& text) { return text.empty() ? json(nullptr) : json(text); }

json SettingsJson(const BatchReport& report) {
  const Settings& s = report.settings;
  return {
      {"mask", report.FileMask},
      {"recursive", report.Recursive},
      {"sample_rate", RateOf(s.RateIndex)},
      {"channels", s.Stereo ? 2 : 1},
      {"quick", s.Quick},
      {"output_wav", s.OutputWav},
      {"output_mp3", s.OutputMp3},
      {"delete_sources", s.DeleteAfterCompress},
      {"move_to_trash", s.MoveToTrash},
      {"destination", s.OutputsBesideSources ? json(nullptr) : json(s.OutputFolder)},
      {"skip_existing", s.SkipExisting},
      {"priority", s.PriorityPosition},
      {"files_at_once", s.FilesAtOnce == AutomaticFilesAtOnce ? json("automatic") : json(s.FilesAtOnce)},
  };
}

json InputJson(const SourceFacts& input) {
  if (!input.Known) return nullptr;
  return {
      {"format_tag", input.FormatTag},      {"channels", input.Channels},
      {"sample_rate", input.SamplesPerSec}, {"bits_per_sample", input.BitsPerSample},
      {"description", input.Description},
  };
}

json FileJson(const FileRecord& file, const std::string& folder) {
  json outputs = json::array();
  for (const std::string& output : file.Outputs) outputs.push_back(output);
  return {
      {"source", PathBelow(file.Source, folder)},
      {"status", FileStatusName(file.Status)},
      {"reason", TextOrNull(file.Reason)},
      {"outputs", outputs},
      {"input", InputJson(file.Input)},
      {"samples", file.Input.Samples >= 0 ? json(file.Input.Samples) : json(nullptr)},
      {"seconds", file.Input.Samples >= 0 ? json(file.Input.Seconds()) : json(nullptr)},
      {"output_bytes", file.OutputBytes},
      {"work_seconds", file.WorkSeconds},
  };
}

json TotalsJson(const BatchReport& report) {
  json totals = {{"files", report.Files.size()}};
  for (const FileStatus status :
       {FileStatus::Compressed, FileStatus::Copied, FileStatus::Skipped, FileStatus::Failed, FileStatus::Interrupted}) {
    totals[FileStatusName(status)] = 0;
  }
  double seconds = 0;
  std::int64_t bytes = 0;
  for (const FileRecord& file : report.Files) {
    totals[FileStatusName(file.Status)] = totals[FileStatusName(file.Status)].get<int>() + 1;
    seconds += file.Input.Seconds();
    bytes += file.OutputBytes;
  }
  totals["seconds"] = seconds;
  totals["output_bytes"] = bytes;
  totals["work_seconds"] = report.WorkSeconds;
  totals["batch_interrupted"] = report.Interrupted;
  return totals;
}

// Returns false with errno still set by the failed write, which the callers turn into their
// message.
bool WriteAll(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    // One write may take only part of the text: if 4,096 of 10,000 bytes go out, the next round
    // starts at byte 4,096 with 5,904 left. A call interrupted by a signal before writing is
    // simply repeated.
    const ssize_t count = write(fd, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    written += static_cast<std::size_t>(count);
  }
  return true;
}

// The same file: one inode where both exist, else the same path once the
// folders on the way are resolved (an output that does not exist yet).
bool SameFile(const std::string& a, const std::string& b) {
  struct stat infoA {
  }, infoB{};
  if (stat(a.c_str(), &infoA) == 0 && stat(b.c_str(), &infoB) == 0)
    return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
  std::error_code error;
  const std::filesystem::path resolvedA = std::filesystem::weakly_canonical(a, error);
  if (error) return a == b;
  const std::filesystem::path resolvedB = std::filesystem::weakly_canonical(b, error);
  if (error) return a == b;
  return resolvedA == resolvedB;
}

// Where a report named name is written: name itself when it is no link;
// through links, the file they lead to (made there when it does not exist
// yet). A name that leads to something other than a regular file (a
// terminal, a pipe through /dev/stdout) is opened as it is named.
std::string ReportTarget(const std::string& name) {
  struct stat info {};
  if (stat(name.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return name;
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(name, error);
    return error ? name : resolved.string();
  }
  // Missing, or a link to a file not made yet: follow the links by hand.
  std::filesystem::path path = name;
  for (int hops = 0; hops < 40; ++hops) {
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    std::error_code error;
    const std::filesystem::path next = std::filesystem::read_symlink(path, error);
    if (error) break;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return path.string();
}

// What keeps an existing file at name from being replaced by a report; empty
// when nothing is there, or an empty file, or an earlier report, or what is
// written in place (a device, a pipe).
std::string ExistingReportProblem(const std::string& name) {
  struct stat info {};
  if (stat(name.c_str(), &info) != 0) return {};
  if (S_ISDIR(info.st_mode)) return "it is a folder";
  if (!S_ISREG(info.st_mode) || info.st_size == 0) return {};
  std::ifstream in(name, std::ios::binary);
  if (!in) return "it cannot be read to see whether it is an earlier report";
  const json earlier = json::parse(in, nullptr, false);
  if (earlier.is_object() && earlier.contains("schema") && earlier["schema"] == ReportSchema) return {};
  return "the file there is not an earlier report of Ondrix; it is kept";
}

// Writes the text into what name opens (a terminal, a pipe, a device).
bool WriteInPlace(const std::string& name, const std::string& text, int* error) {
  // Not blocking on a FIFO that nobody reads: that is an error, not a hang.
  const int fd = open(name.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    return false;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const bool written = WriteAll(fd, text);
  *error = errno;
  return close(fd) == 0 && written;
}

}  // namespace

std::string ReportNameProblem(const std::string& reportFile, const std::vector<FileItem>& items,
                              const std::string& folder, const Settings& settings) {
  if (reportFile.empty() || reportFile == "-") return {};
  const auto refuse = [&](const std::string& why) {
    return "the report cannot be written at " + reportFile + ": " + why;
  };
  const std::string target = ReportTarget(reportFile);
  // One file, or one name as the folder's file system compares names (another
  // spelling on exFAT, of an output not made yet too). A terminal or a FIFO is
  // no output's name, and its folder is not probed.
  PathKeys keys;
  struct stat info {};
  const bool mayBeNamed = stat(target.c_str(), &info) != 0 || S_ISREG(info.st_mode);
  const std::string targetKey = mayBeNamed ? keys.Key(target).Text : std::string();
  const auto same = [&](const std::string& name) {
    return SameFile(target, name) || (mayBeNamed && keys.Key(name).Text == targetKey);
  };
  for (const FileItem& item : items) {
    const OutputNames names = MakeOutputNames(folder, item.Name, settings);
    if (same(names.SourceFileName)) return refuse("it is the source " + names.SourceFileName);
    for (const std::string& output : {names.DestFileName, names.RawMp3Name, names.CopyMp3Name}) {
      if (item.Selected && same(output)) return refuse("it is the output " + output + " of this batch");
    }
  }
  if (const std::string existing = ExistingReportProblem(target); !existing.empty()) return refuse(existing);
  // Its folder is made now, so that one that cannot be made refuses the
  // report before any source goes.
  std::string why;
  if (!CreateFolderOf(target, &why)) return refuse(why);
  return {};
}

BatchReport ReportOfStart(const Settings& settings, const CommandLine& commandLine, const UnattendedOptions& options) {
  BatchReport report;
  report.SourceFolder = settings.SourceFolder;
  report.FileMask = commandLine.FileMask;
  report.Recursive = options.Recursive;
  report.settings = settings;
  return report;
}

std::string BatchReportText(const BatchReport& report) {
  json files = json::array();
  for (const FileRecord& file : report.Files) files.push_back(FileJson(file, report.SourceFolder));
  const json document = {
      {"schema", ReportSchema},
      {"ondrix_version", ONDRIX_VERSION_TEXT},
      {"source_folder", report.SourceFolder},
      {"settings", SettingsJson(report)},
      {"files", files},
      {"totals", TotalsJson(report)},
      {"exit_status", report.ExitStatus},
  };
  return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool WriteReportFile(const std::string& fileName, const std::string& text, std::string* why) {
  const auto fail = [&](const std::string& reason) {
    if (why != nullptr) *why = "cannot write the report " + fileName + ": " + reason;
    return false;
  };
  if (fileName == "-") {
    if (!WriteAll(STDOUT_FILENO, text)) return fail(std::strerror(errno));
    return true;
  }
  const std::string target = ReportTarget(fileName);
  // Checked again at the end: whatever the batch left at that name since, a
  // source or an output, is never replaced by a report.
  if (const std::string existing = ExistingReportProblem(target); !existing.empty()) return fail(existing);
  struct stat info {};
  if (stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    int error = 0;
    return WriteInPlace(target, text, &error) || fail(std::strerror(error));
  }
  std::string reason;
  // The temporary's messages name the report's target: the reason alone.
  const auto alone = [&target](const std::string& message) {
    const std::string prefix = "writing " + target + " failed: ";
    return message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
  };
  const std::unique_ptr<OutputFile> file = OutputFile::Begin(target, &reason);
  if (!file) return fail(alone(reason));
  const int fd = open(file->TempName().c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  const bool written = WriteAll(fd, text);
  const int saved = errno;
  if (close(fd) != 0 || !written) return fail(std::strerror(written ? errno : saved));
  if (!file->Commit(true, &reason)) return fail(alone(reason));
  return true;
}

}  // namespace ondrix::app
