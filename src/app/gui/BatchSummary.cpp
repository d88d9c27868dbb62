// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/BatchSummary.h"

#include <set>

#include "app/core/ExitStatus.h"

namespace ondrix::gui {

// Turns the record of a batch into counts, rows for the files not done, a line of text and an exit
// status. SummariseBatch fills the BatchSummary, and the other functions only read it. NoticeText
// extends the line CountsText makes. Notes is left empty here.
BatchSummary SummariseBatch(const app::BatchOutcome& outcome, const std::vector<app::FileRecord>& leftOut,
                            const std::vector<std::string>& selected, const app::Settings& settings,
                            const std::string& sourceFolder) {
  BatchSummary summary;
  summary.Interrupted = outcome.Interrupted;
  summary.NotRemoved = static_cast<int>(outcome.NotRemoved.size());
  summary.Destination = settings.OutputsBesideSources ? sourceFolder : settings.OutputFolder;
  const auto count = [&summary](const app::FileRecord& file) {
    switch (file.Status) {
      case app::FileStatus::Compressed:
        ++summary.Compressed;
        return;
      case app::FileStatus::Copied:
        ++summary.Copied;
        return;
      case app::FileStatus::Skipped:
        ++summary.Skipped;
        summary.NotDone.push_back({file, "skipped"});
        return;
      case app::FileStatus::Failed:
        ++summary.Failed;
        summary.NotDone.push_back({file, "failed"});
        return;
      case app::FileStatus::Interrupted: {
        ++summary.CutShort;
        SummaryRow cut{file, "cut short"};
        // The recorded reason is replaced: whether the file has outputs decides which of the two
        // texts its row shows.
        cut.Reason = file.Outputs.empty() ? "stopped by the interruption; nothing of it was kept"
                                          : "stopped by the interruption; the part compressed was kept";
        summary.NotDone.push_back(std::move(cut));
        return;
      }
    }
  };
  // Files left out beforehand are counted first, so their rows head the list.
  for (const app::FileRecord& file : leftOut) count(file);
  for (const app::FileRecord& file : outcome.Files) count(file);
  if (outcome.Interrupted) {
    // Selected paths without a record were never started: with a, b and c selected and a and b
    // recorded, only c is added. Paths are matched as exact strings, so a record must keep its
    // path as it was selected.
    std::set<std::string> recorded;
    for (const app::FileRecord& file : outcome.Files) recorded.insert(file.Source);
    for (const std::string& source : selected) {
      if (recorded.count(source) > 0) continue;
      ++summary.NotStarted;
      // The row's status is Skipped, but only NotStarted is raised, so the skipped count does not
      // include these files.
      summary.NotDone.push_back(
          {{source, app::FileStatus::Skipped, "not started: the batch was interrupted", {}}, "not started"});
    }
  }
  return summary;
}

std::string CountsText(const BatchSummary& summary) {
  std::string text = std::to_string(summary.Compressed) + " compressed, " + std::to_string(summary.Copied) +
                     " copied, " + std::to_string(summary.Skipped) + " skipped, " + std::to_string(summary.Failed) +
                     " failed";
  if (summary.NotRemoved > 0)
    text +=
        ", " + std::to_string(summary.NotRemoved) + (summary.NotRemoved == 1 ? " source" : " sources") + " not removed";
  if (!summary.Interrupted) return text;
  text += ", interrupted";
  std::string stopped;
  if (summary.CutShort > 0) stopped = std::to_string(summary.CutShort) + " cut short";
  // The comma is added only after a cut-short count: 0 cut short and 4 not started give ",
  // interrupted: 4 not started". With both at zero the colon is left out as well.
  if (summary.NotStarted > 0)
    stopped += (stopped.empty() ? "" : ", ") + std::to_string(summary.NotStarted) + " not started";
  if (!stopped.empty()) text += ": " + stopped;
  return text;
}

std::string NoticeText(const BatchSummary& summary) {
  std::string text = CountsText(summary);
  if (!summary.Destination.empty()) text += " - in " + summary.Destination;
  return text;
}

int ExitStatusOf(const BatchSummary& summary) {
  // Tested first, so an interrupted batch reports the interruption even when files failed too.
  if (summary.Interrupted) return app::ExitInterrupted;
  return summary.Failed > 0 || summary.NotRemoved > 0 ? app::ExitFileFailed : app::ExitCompressed;
}

}  // namespace ondrix::gui
