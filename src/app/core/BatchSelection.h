// SPDX-License-Identifier: GPL-3.0-or-later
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

struct BatchSelection {
  std::vector<FileItem> Items;   // for Batch::StartBatch, below settings.SourceFolder
  std::vector<FileRecord> Left;  // not handed to the batch: why, in the listing's order
  int Failed = 0;                // of Left: those that count as failures
};

// say gets one sentence for each file left out, naming it.
BatchSelection SelectBatchFiles(const Settings& settings, const CommandLine& commandLine,
                                const UnattendedOptions& options, const std::function<void(const std::string&)>& say);

// Every file of the run with its record: those left out before the batch,
// those the batch ended, and those an interruption kept it from.
std::vector<FileRecord> AllRecords(const std::vector<FileRecord>& left, const std::vector<FileItem>& items,
                                   const BatchOutcome& outcome, const std::string& folder);

// With a destination folder that does not exist: creates it with its
// parents and says so. False, having said why, when it cannot be made.
bool PrepareDestination(const Settings& settings, const std::function<void(const std::string&)>& say);

}  // namespace ondrix::app
