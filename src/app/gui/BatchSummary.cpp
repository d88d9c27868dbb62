#include "app/gui/BatchSummary.h"

#include "app/cli/ExitStatus.h"

TBatchSummary SummariseBatch(const TBatchOutcome& outcome, const std::vector<TFileRecord>& leftOut,
                             const TSettings& settings, const std::string& sourceFolder) {
  TBatchSummary summary;
  summary.Interrupted = outcome.Interrupted;
  summary.Destination = settings.SameDestinationDir ? sourceFolder : settings.OutDir;
  const auto count = [&summary](const TFileRecord& file) {
    switch (file.Status) {
      case TFileStatus::Compressed:
        ++summary.Compressed;
        return;
      case TFileStatus::Copied:
        ++summary.Copied;
        return;
      case TFileStatus::Skipped:
        ++summary.Skipped;
        break;
      case TFileStatus::Failed:
        ++summary.Failed;
        break;
      case TFileStatus::Interrupted:
        return;  // the batch's own line says it was interrupted
    }
    summary.NotDone.push_back(file);
  };
  for (const TFileRecord& file : leftOut) count(file);
  for (const TFileRecord& file : outcome.Files) count(file);
  return summary;
}

std::string CountsText(const TBatchSummary& summary) {
  std::string text = std::to_string(summary.Compressed) + " compressed, " + std::to_string(summary.Copied) +
                     " copied, " + std::to_string(summary.Skipped) + " skipped, " +
                     std::to_string(summary.Failed) + " failed";
  if (summary.Interrupted) text += ", interrupted";
  return text;
}

std::string NoticeText(const TBatchSummary& summary) {
  std::string text = CountsText(summary);
  if (!summary.Destination.empty()) text += " - in " + summary.Destination;
  return text;
}

int ExitStatusOf(const TBatchSummary& summary) {
  if (summary.Interrupted) return ExitInterrupted;
  return summary.Failed > 0 ? ExitFileFailed : ExitCompressed;
}
