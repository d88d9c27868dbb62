// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The JSON report of a batch (--report=FILE), for scripts: Ondrix's version,
// the settings used, one entry per file (its source below the source folder,
// its outputs, how it ended and why, its input format and length, the bytes
// it left and the seconds it took), then the totals and the exit status. The
// schema's name and version, ReportSchema, lead the report; a field is only
// ever added under the same version. UI thread.

#include <string>
#include <vector>

#include "app/core/Batch.h"
#include "app/core/CommandLine.h"
#include "app/core/Settings.h"

namespace ondrix::app {

inline constexpr const char* ReportSchema = "ondrix-batch-report/1";

struct BatchReport {
  std::string SourceFolder;  // absolute; each file's source is named below it
  std::string FileMask;
  bool Recursive = false;
  Settings settings;
  std::vector<FileRecord> Files;  // in the order they ended
  double WorkSeconds = 0;         // the whole batch, from its start to its end
  bool Interrupted = false;
  int ExitStatus = 0;
};

// A report's heading for an unattended start: its source folder, mask,
// recursion and settings; the files, times and status come at its end.
BatchReport ReportOfStart(const Settings& settings, const CommandLine& commandLine, const UnattendedOptions& options);

// The report as JSON text (UTF-8 kept as the names hold it; bytes that are no
// UTF-8 are replaced), ending in a newline.
std::string BatchReportText(const BatchReport& report);

// Why the report may not be written at reportFile for a batch of these items
// (below folder), or empty when it may: a report never takes the name of a
// source or of an output of its own batch (the same path, or the same file
// through a link or another path), and replaces no file but an earlier
// report or an empty file. A missing folder for it is made here, so that one
// that cannot be made refuses the report before the batch starts. "-" and ""
// are always free.
std::string ReportNameProblem(const std::string& reportFile, const std::vector<FileItem>& items,
                              const std::string& folder, const Settings& settings);

// Writes the text whole. Through a link, into the file the link leads to (the
// link stays). A regular file is written under a temporary name beside it
// (".NAME.ondrix-XXXXXX.part", as an output's) that is then renamed over it,
// so a reader never sees half a report; what is no regular file (a terminal,
// /dev/stdout on a pipe) is written in place; "-" is standard output. A file
// there that is not an earlier report nor empty (a source, an output) is
// kept. False with *why (naming the file) when it cannot be written.
bool WriteReportFile(const std::string& fileName, const std::string& text, std::string* why);

}  // namespace ondrix::app
