#include "app/cli/ProgressLine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

std::string ProgressLine(int fileNumber, int fileCount, const std::string& name,
                         const TProgressFigures& figures, int width) {
  constexpr int kBarWidth = 10;
  const int filled = figures.FilePercent * kBarWidth / 100;
  std::string bar(kBarWidth + 2, '-');
  bar.front() = '[';
  bar.back() = ']';
  bar.replace(1, static_cast<std::size_t>(filled), static_cast<std::size_t>(filled), '#');
  char tail[160];
  std::snprintf(tail, sizeof tail, " %s %3d%%  batch %3d%%  remaining %s  total %s", bar.c_str(),
                figures.FilePercent, figures.BatchPercent,
                DurationText(figures.RemainingSeconds).c_str(),
                DurationText(figures.TotalSeconds).c_str());
  char head[48];
  std::snprintf(head, sizeof head, "[%d/%d] ", fileNumber, fileCount);
  const int room = std::max(8, width - static_cast<int>(std::strlen(head) + std::strlen(tail)));
  std::string shown = name;
  if (static_cast<int>(shown.size()) > room) {
    shown.erase(0, shown.size() - static_cast<std::size_t>(room - 3));
    shown.insert(0, "...");
  }
  std::string line(head);
  line += shown;
  line += tail;
  return line;
}
