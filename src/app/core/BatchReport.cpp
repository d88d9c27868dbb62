#include "app/core/BatchReport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "app/core/Paths.h"

using json = nlohmann::ordered_json;

namespace {

json TextOrNull(const std::string& text) { return text.empty() ? json(nullptr) : json(text); }

json SettingsJson(const TBatchReport& report) {
  const TSettings& s = report.Settings;
  return {
      {"mask", report.FileMask},
      {"recursive", report.Recursive},
      {"sample_rate", RateOf(s.Frequency)},
      {"channels", s.Stereo ? 2 : 1},
      {"quick", s.Quick},
      {"output_wav", s.OutputWav},
      {"output_mp3", s.OutputMp3},
      {"delete_sources", s.DeleteAfterCompress},
      {"move_to_trash", s.MoveToTrash},
      {"destination", s.SameDestinationDir ? json(nullptr) : json(s.OutDir)},
      {"skip_existing", s.SkipExisting},
      {"priority", s.Priority},
      {"files_at_once", s.FilesAtOnce == AutomaticFilesAtOnce ? json("automatic") : json(s.FilesAtOnce)},
  };
}

json InputJson(const TSourceFacts& input) {
  if (!input.Known) return nullptr;
  return {
      {"format_tag", input.FormatTag},
      {"channels", input.Channels},
      {"sample_rate", input.SamplesPerSec},
      {"bits_per_sample", input.BitsPerSample},
      {"description", input.Description},
  };
}

json FileJson(const TFileRecord& file, const std::string& folder) {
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

json TotalsJson(const TBatchReport& report) {
  json totals = {{"files", report.Files.size()}};
  for (const TFileStatus status : {TFileStatus::Compressed, TFileStatus::Copied, TFileStatus::Skipped,
                                   TFileStatus::Failed, TFileStatus::Interrupted}) {
    totals[FileStatusName(status)] = 0;
  }
  double seconds = 0;
  std::int64_t bytes = 0;
  for (const TFileRecord& file : report.Files) {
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

bool WriteAll(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t count = write(fd, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    written += static_cast<std::size_t>(count);
  }
  return true;
}

}  // namespace

TBatchReport ReportOfStart(const TSettings& settings, const TCommandLine& commandLine,
                           const TUnattendedOptions& options) {
  TBatchReport report;
  report.SourceFolder = settings.InDir;
  report.FileMask = commandLine.FileMask;
  report.Recursive = options.Recursive;
  report.Settings = settings;
  return report;
}

std::string BatchReportText(const TBatchReport& report) {
  json files = json::array();
  for (const TFileRecord& file : report.Files) files.push_back(FileJson(file, report.SourceFolder));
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
  const TFolderAndName split = SplitAfterLastSlash(fileName);
  std::string temporary = split.Folder + "." + split.Name + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  // A report is for reading: the usual permissions, not mkstemp's 0600.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  const bool written = WriteAll(fd, text) && fsync(fd) == 0;
  const int saved = errno;
  if (close(fd) != 0 || !written) {
    unlink(temporary.c_str());
    return fail(std::strerror(written ? errno : saved));
  }
  if (std::rename(temporary.c_str(), fileName.c_str()) != 0) {
    const int renameError = errno;
    unlink(temporary.c_str());
    return fail(std::strerror(renameError));
  }
  return true;
}
