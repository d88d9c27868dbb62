// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One unattended run, as both front ends drive it: the command line's
// warnings, the files it selects (each file it leaves out named), the checks
// before anything is made (the report's name, the destination folder), the
// batch over the selection, the summary, the JSON report and the exit status.
// Everything it says goes to the front end's sink for standard error, which
// adds "ondrix: " and clears a live progress line first. The front end owns
// the batch and its view, runs the UI thread's loop and asks the save-anyway
// question; it shows progress, the run does the rest. UI thread only.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/core/Batch.h"
#include "app/core/BatchReport.h"
#include "app/core/BatchSelection.h"
#include "app/core/CommandLine.h"
#include "app/core/Settings.h"

namespace ondrix::app {

class UnattendedRun {
 public:
  using Sink = std::function<void(const std::string& sentence)>;

  // Borrows settings, commandLine and options; settings hold the applied
  // command line and SourceFolder the source folder. The run's time starts here.
  UnattendedRun(const Settings& settings, const CommandLine& commandLine, const UnattendedOptions& options, Sink say);

  // The command line's warnings, the selection, the report's name and the
  // destination folder. False when the run cannot begin: ExitStatus() is then
  // 2, and the report is written once the report's name was found sound.
  bool Prepare();
  // Starts batch over the selection; false (status 2, report written) when
  // the batch refused to start.
  bool Start(Batch& batch);
  // After the batch ended: says the summary, writes the report and gives the
  // exit status (0, 1 when a file failed or a source could not go, 130 after
  // an interruption; a report that cannot be written makes 0 a 1).
  int Finish(const Batch& batch);

  // What the front ends say while the batch runs, worded alike.
  void Warning(const std::string& text) const { fSay("warning: " + text); }
  void FileFailed(const std::string& fileName, const std::string& reason) const {
    fSay(fileName + ": " + reason + " (the source is kept)");
  }
  void Say(const std::string& text) const { fSay(text); }
  // The user was asked about files in the way of the outputs and chose to
  // skip them: the files skipped count as no failure (unasked, a file whose
  // output name is taken is one).
  void SkippedAtUsersWord() { fSkippedAtUsersWord = true; }

  // The selection: handed to the batch (below settings.SourceFolder), left out.
  const std::vector<FileItem>& Items() const { return fSelection.Items; }
  const std::vector<FileRecord>& LeftOut() const { return fSelection.Left; }
  int ExitStatus() const { return fExitStatus; }

 private:
  // Writes the report, when one is wanted, with status; returns the status to end with.
  int End(int status);
  // The files that failed: left out unreadable, or ended by the batch without
  // their outputs (less those skipped at the user's word).
  int FailedCount(const BatchOutcome& outcome) const;
  // "3 of 4 files compressed at 128 kbit/s, 1 failed", ...
  std::string SummaryLine(const Batch& batch) const;

  const Settings& fSettings;
  const CommandLine& fCommandLine;
  const UnattendedOptions& fOptions;
  Sink fSay;
  const std::chrono::steady_clock::time_point fStarted;
  BatchReport fReport;
  BatchSelection fSelection;
  int fExitStatus = 0;
  bool fSkippedAtUsersWord = false;
};

}  // namespace ondrix::app
