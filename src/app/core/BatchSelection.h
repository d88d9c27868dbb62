#pragma once
// The files an unattended start hands to its batch, and those it never
// takes, each with its record for the report: the source folder's matching
// files (with /recursive those of its subfolders too, named below it), less
// the outputs of an earlier run of the same naming and the files that cannot
// be read. An output named whole on the command line, with MP3 output on, is
// kept for its raw copy. Both front ends use it. UI thread.

#include <functional>
#include <string>
#include <vector>

#include "app/core/Batch.h"
#include "app/core/CommandLine.h"
#include "app/core/FileList.h"
#include "app/core/Settings.h"

namespace ondrix::app {

struct TBatchSelection {
  std::vector<TFileItem> Items;   // for TBatch::StartBatch, below settings.InDir
  std::vector<TFileRecord> Left;  // not handed to the batch: why, in the listing's order
  int Failed = 0;                 // of Left: those that count as failures
};

// say gets one sentence for each file left out, naming it.
TBatchSelection SelectBatchFiles(const TSettings& settings, const TCommandLine& commandLine,
                                 const TUnattendedOptions& options, const std::function<void(const std::string&)>& say);

// Every file of the run with its record: those left out before the batch,
// those the batch ended, and those an interruption kept it from.
std::vector<TFileRecord> AllRecords(const std::vector<TFileRecord>& left, const std::vector<TFileItem>& items,
                                    const TBatchOutcome& outcome, const std::string& folder);

// With a destination folder that does not exist: creates it with its
// parents and says so. False, having said why, when it cannot be made.
bool PrepareDestination(const TSettings& settings, const std::function<void(const std::string&)>& say);

}  // namespace ondrix::app
