// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts of the terminal's progress. One file at a time:
// "[2/5] song.wav [#####-----]  45%  batch  23%  remaining 0:01:10  total 0:02:00"
// Several files at once, the batch and then a line for each file as it ends:
// "16 files: 3 done, 4 in flight  batch  23%  remaining 0:01:10  total 0:02:00"
// "[3/16] song.wav compressed"

#include <string>

#include "app/core/Estimates.h"

namespace ondrix::cli {

// name (UTF-8) is shortened from the left, whole characters at a time, to
// keep the line within width terminal columns (a wide character takes two),
// down to 8; a terminal too narrow for the figures gets the line cut at its
// width. Until the batch has a whole percent done, the times show "-:--:--".
std::string ProgressLine(int fileNumber, int fileCount, const std::string& name, const app::ProgressFigures& figures,
                         int width);

// The batch with several files in flight, cut at width columns.
std::string BatchProgressLine(int filesDone, int filesInFlight, int fileCount, const app::ProgressFigures& figures,
                              int width);

// A file that has ended, as the filesDone-th of fileCount: its name (shortened
// from the left as in ProgressLine) and how it ended.
std::string FileEndLine(int filesDone, int fileCount, const std::string& name, const std::string& how, int width);

}  // namespace ondrix::cli
