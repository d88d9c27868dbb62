#include "app/cli/ProgressLine.h"

#include <algorithm>
#include <cstdio>

std::string ProgressLine(int fileNumber, int fileCount, const std::string& name,
                         const TProgressFigures& figures, int width) {
  constexpr int kBarWidth = 10;
  const int filled = figures.FilePercent * kBarWidth / 100;
  const std::string bar = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "]";
  char tail[160];
  std::snprintf(tail, sizeof tail, " %s %3d%%  batch %3d%%  remaining %s  total %s", bar.c_str(),
                figures.FilePercent, figures.BatchPercent,
                DurationText(figures.RemainingSeconds).c_str(),
                DurationText(figures.TotalSeconds).c_str());
  const std::string head = "[" + std::to_string(fileNumber) + "/" + std::to_string(fileCount) + "] ";
  const int room = std::max(8, width - static_cast<int>(head.size() + std::string(tail).size()));
  std::string shown = name;
  if (static_cast<int>(shown.size()) > room) shown = "..." + shown.substr(shown.size() - (room - 3));
  return head + shown + tail;
}
