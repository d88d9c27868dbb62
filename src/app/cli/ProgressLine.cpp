#include "app/cli/ProgressLine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Columns a UTF-8 text takes, one per character.
int Columns(const std::string& text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The last count characters of a UTF-8 text, never part of one.
std::string LastColumns(const std::string& text, int count) {
  std::size_t start = text.size();
  while (start > 0 && count > 0) {
    --start;
    if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) --count;
  }
  return text.substr(start);
}

// The first count characters of a UTF-8 text.
std::string FirstColumns(const std::string& text, int count) {
  std::size_t end = 0;
  for (; end < text.size(); ++end) {
    if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && count-- == 0) break;
  }
  return text.substr(0, end);
}

}  // namespace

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
  // The name keeps a few characters even when the figures must be cut.
  const int room = std::max(8, width - static_cast<int>(std::strlen(head) + std::strlen(tail)));
  std::string shown = name;
  if (Columns(shown) > room) shown = "..." + LastColumns(shown, room - 3);
  std::string line(head);
  line += shown;
  line += tail;
  // A line wider than the terminal would wrap, and each refresh would leave
  // a row behind.
  return Columns(line) > width ? FirstColumns(line, width) : line;
}
