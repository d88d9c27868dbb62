#pragma once
// The text of the terminal's progress line:
// "[2/5] song.wav [#####-----]  45%  batch  23%  remaining 0:01:10  total 0:02:00"

#include <string>

#include "app/core/Estimates.h"

// name (UTF-8) is shortened from the left, whole characters at a time, to
// keep the line within width columns, down to 8; a terminal too narrow for
// the figures gets the line cut at its width.
std::string ProgressLine(int fileNumber, int fileCount, const std::string& name,
                         const TProgressFigures& figures, int width);
