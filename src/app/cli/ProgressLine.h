#pragma once
// The text of the terminal's progress line:
// "[2/5] song.wav [#####-----]  45%  batch  23%  remaining 0:01:10  total 0:02:00"

#include <string>

#include "app/core/Estimates.h"

// name is shortened from the left to keep the line within width columns.
std::string ProgressLine(int fileNumber, int fileCount, const std::string& name,
                         const TProgressFigures& figures, int width);
