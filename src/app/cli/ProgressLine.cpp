#include "app/cli/ProgressLine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace ondrix::cli {

namespace {

// Columns a UTF-8 text takes, one per character.
int Columns(const std::string& text) {
  return static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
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

// head, the name and tail within width columns: the name loses its start
// first, keeping at least 8 columns, and the whole is then cut at the width.
// A line wider than the terminal would wrap, and each refresh would leave a
// row behind.
std::string FitLine(const std::string& head, const std::string& name, const std::string& tail, int width) {
  const int room = std::max(8, width - Columns(head) - Columns(tail));
  std::string shown = name;
  if (Columns(shown) > room) shown = "..." + LastColumns(shown, room - 3);
  const std::string line = head + shown + tail;
  return Columns(line) > width ? FirstColumns(line, width) : line;
}

// "[2/5] ", built by appending (GCC's -Wrestrict misreads a chain of + here).
std::string CountText(int number, int count) {
  std::string text(1, '[');
  text += std::to_string(number);
  text += '/';
  text += std::to_string(count);
  text += "] ";
  return text;
}

std::string TimesText(const app::ProgressFigures& figures) {
  return "batch " +
         std::string(figures.BatchPercent < 10    ? "  "
                     : figures.BatchPercent < 100 ? " "
                                                  : "") +
         std::to_string(figures.BatchPercent) + "%  remaining " + app::DurationText(figures.RemainingSeconds) +
         "  total " + app::DurationText(figures.TotalSeconds);
}

}  // namespace

std::string ProgressLine(int fileNumber, int fileCount, const std::string& name, const app::ProgressFigures& figures,
                         int width) {
  constexpr int kBarWidth = 10;
  const int filled = figures.FilePercent * kBarWidth / 100;
  std::string bar(kBarWidth + 2, '-');
  bar.front() = '[';
  bar.back() = ']';
  bar.replace(1, static_cast<std::size_t>(filled), static_cast<std::size_t>(filled), '#');
  char gauge[48];
  std::snprintf(gauge, sizeof gauge, " %s %3d%%  ", bar.c_str(), figures.FilePercent);
  return FitLine(CountText(fileNumber, fileCount), name, gauge + TimesText(figures), width);
}

std::string BatchProgressLine(int filesDone, int filesInFlight, int fileCount, const app::ProgressFigures& figures,
                              int width) {
  const std::string line = std::to_string(fileCount) + " files: " + std::to_string(filesDone) + " done, " +
                           std::to_string(filesInFlight) + " in flight  " + TimesText(figures);
  return Columns(line) > width ? FirstColumns(line, width) : line;
}

std::string FileEndLine(int filesDone, int fileCount, const std::string& name, const std::string& how, int width) {
  return FitLine(CountText(filesDone, fileCount), name, " " + how, width);
}

}  // namespace ondrix::cli
