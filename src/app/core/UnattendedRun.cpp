// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/UnattendedRun.h"

#include <algorithm>

#include "app/core/ExitStatus.h"
#include "app/core/TargetFormatText.h"

namespace ondrix::app {

// Prepare, Start and Finish are called in this order, each only after the one before succeeded:
// Prepare fills the selection that the other two use. The report begins with what is known at the
// start and is completed in End.
UnattendedRun::UnattendedRun(const Settings& settings, const CommandLine& commandLine, const UnattendedOptions& options,
                             Sink say)
    : fSettings(settings),
      fCommandLine(commandLine),
      fOptions(options),
      fSay(std::move(say)),
      fStarted(std::chrono::steady_clock::now()),
      fReport(ReportOfStart(settings, commandLine, options)) {}

bool UnattendedRun::Prepare() {
  for (const std::string& warning : fOptions.Warnings) Warning(warning);
  fSelection = SelectBatchFiles(fSettings, fCommandLine, fOptions, fSay);
  // A report at a name it may not take is refused before anything is made.
  const std::string reportProblem =
      ReportNameProblem(fOptions.ReportFile, fSelection.Items, fSettings.SourceFolder, fSettings);
  // Returns without End, which would write the report at the very name just refused.
  if (!reportProblem.empty()) {
    fSay(reportProblem);
    fExitStatus = ExitBadStart;
    return false;
  }
  // Nothing matched: nothing is made, and the batch's start says so.
  if (fSelection.Items.empty()) return true;
  // The report's name has passed its check by now, so this failure can be recorded through End.
  if (!PrepareDestination(fSettings, fSay)) {
    fExitStatus = End(ExitBadStart);
    return false;
  }
  return true;
}

bool UnattendedRun::Start(Batch& batch) {
  batch.StartBatch(fSelection.Items, fSettings.SourceFolder);
  if (batch.Outcome().Started) return true;
  // No file was processed, so the report lists only the files the selection left out.
  fReport.Files = fSelection.Left;
  fExitStatus = End(ExitBadStart);
  return false;
}

int UnattendedRun::Finish(const Batch& batch) {
  const BatchOutcome& outcome = batch.Outcome();
  // Joins the files left out before the batch with those the batch handled, so that the report
  // covers both.
  fReport.Files = AllRecords(fSelection.Left, fSelection.Items, outcome, fSettings.SourceFolder);
  fReport.Interrupted = outcome.Interrupted;
  if (fOptions.Verbosity >= 0) fSay(SummaryLine(batch));  // --quiet: errors only
  const bool failed = FailedCount(outcome) > 0 || !outcome.NotRemoved.empty();
  // An interruption outranks failed files: a run with both ends with 130, not 1. A source that
  // could not be removed counts as a failure here, though not in FailedCount.
  fExitStatus = End(outcome.Interrupted ? ExitInterrupted : failed ? ExitFileFailed : ExitCompressed);
  return fExitStatus;
}

int UnattendedRun::FailedCount(const BatchOutcome& outcome) const {
  // Starts with the files the selection could not take, which the batch never saw and so cannot
  // report.
  int failed = fSelection.Failed;
  for (const std::string& source : outcome.Failed) {
    const auto record = std::find_if(outcome.Files.begin(), outcome.Files.end(),
                                     [&source](const FileRecord& file) { return file.Source == source; });
    // A failed source without a record counts as failed. With two failed sources, one of them
    // Skipped, the result is 1 if the user chose to skip and 2 if nobody was asked.
    const bool skipped = record != outcome.Files.end() && record->Status == FileStatus::Skipped;
    if (!(skipped && fSkippedAtUsersWord)) ++failed;
  }
  return failed;
}

std::string UnattendedRun::SummaryLine(const Batch& batch) const {
  const BatchOutcome& outcome = batch.Outcome();
  // Uses the same count as the exit status, so files skipped at the user's word are not called
  // failed in the summary either. With 3 files in the batch, all compressed, and 1 the selection
  // failed on, the text begins "3 of 4 files compressed" and ends with "1 failed".
  const int failed = FailedCount(outcome);
  // Every file that was to be compressed counts, the skipped ones too.
  std::string summary = std::to_string(outcome.Compressed) + " of " +
                        std::to_string(batch.State().FileCount + fSelection.Failed) + " files compressed at " +
                        EncodingText(fSettings);
  if (outcome.Complete > 0) summary += ", " + std::to_string(outcome.Complete) + " already complete";
  if (outcome.Copied > 0) summary += ", " + std::to_string(outcome.Copied) + " copied";
  if (failed > 0) summary += ", " + std::to_string(failed) + " failed";
  const int notRemoved = static_cast<int>(outcome.NotRemoved.size());
  if (notRemoved > 0) {
    summary += ", " + std::to_string(notRemoved) + (notRemoved == 1 ? " source" : " sources") +
               (fSettings.MoveToTrash ? " not moved to the trash" : " not deleted");
  }
  if (outcome.Interrupted) summary += ", interrupted";
  return summary;
}

int UnattendedRun::End(int status) {
  // Set before the report is written, so the report carries the status of the work itself.
  fReport.ExitStatus = status;
  fReport.WorkSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - fStarted).count();
  if (fOptions.ReportFile.empty()) return status;
  std::string why;
  if (WriteReportFile(fOptions.ReportFile, BatchReportText(fReport), &why)) return status;
  fSay(why);
  // Only a success is turned into a failure by an unwritten report; 2 and 130 say more and are
  // kept.
  return status == ExitCompressed ? ExitFileFailed : status;
}

}  // namespace ondrix::app
