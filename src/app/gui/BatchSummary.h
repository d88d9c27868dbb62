// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a batch did, as its end tells the user: how many files were compressed,
// copied, skipped and failed, each file that was not done with its reason, and
// where the outputs went. Made from the batch's own record of every file
// (BatchOutcome::Files) and the files an unattended start left out before the
// batch began. Pure; any thread.

#include <string>
#include <vector>

#include "app/core/Batch.h"
#include "app/core/Settings.h"

namespace ondrix::gui {

// A file that was not done, and the word its row shows: the word its count
// has in CountsText ("skipped", "failed", "cut short", "not started").
struct SummaryRow : app::FileRecord {
  std::string StatusText;
};

struct BatchSummary {
  int Compressed = 0;
  int Copied = 0;
  int Skipped = 0;
  int Failed = 0;
  bool Interrupted = false;
  int CutShort = 0;                 // files an interruption stopped on the way
  int NotStarted = 0;               // selected files an interruption kept from starting
  int NotRemoved = 0;               // compressed sources that were to be deleted or trashed and are still there
  std::vector<SummaryRow> NotDone;  // the files not done (skipped, failed, cut short, not started), each with why
  std::vector<std::string> Notes;   // warnings met on the way ("Can't Del ...")
  std::string Destination;          // the folder the outputs went to
};

// leftOut: files that never reached the batch, each with its status and reason.
// selected: the paths the batch was given; after an interruption those it
// never recorded are the files it did not start.
BatchSummary SummariseBatch(const app::BatchOutcome& outcome, const std::vector<app::FileRecord>& leftOut,
                            const std::vector<std::string>& selected, const app::Settings& settings,
                            const std::string& sourceFolder);

// "3 compressed, 1 copied, 2 skipped, 1 failed" (", 1 source not removed"
// when one could not go), then ", interrupted" when it
// was, with what it stopped (": 1 cut short, 4 not started").
std::string CountsText(const BatchSummary& summary);

// The notification's line: the counts and the destination.
std::string NoticeText(const BatchSummary& summary);

// The terminal's exit status for the same batch: 130 interrupted, 1 when a
// file failed, 0 otherwise (a skipped file is no failure).
int ExitStatusOf(const BatchSummary& summary);

}  // namespace ondrix::gui
