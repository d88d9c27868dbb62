// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/ProgressLine.h"

#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

namespace ondrix::cli {

namespace {

// The characters of a UTF-8 text with the terminal columns each takes
// (wcwidth: two for most Chinese and Japanese characters, none for a
// combining accent), whatever the user's locale. A byte that starts no
// character takes one column, as PrintableText shows it.
struct Character {
  std::size_t Bytes;
  int Columns;
};

std::vector<Character> Characters(const std::string& text) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
  std::vector<Character> characters;
  const locale_t previous = utf8 != locale_t(nullptr) ? uselocale(utf8) : locale_t(nullptr);
  std::mbstate_t state{};
  for (std::size_t i = 0; i < text.size();) {
    wchar_t c = 0;
    const std::size_t length = utf8 != locale_t(nullptr) ? std::mbrtowc(&c, &text[i], text.size() - i, &state) : 1;
    if (length == 0 || length > text.size() - i || utf8 == locale_t(nullptr)) {
      characters.push_back({1, 1});
      state = std::mbstate_t{};
      ++i;
      continue;
    }
    const int columns = wcwidth(c);
    characters.push_back({length, columns < 0 ? 1 : columns});
    i += length;
  }
  if (utf8 != locale_t(nullptr)) uselocale(previous);
  return characters;
}

int Columns(const std::string& text) {
  int columns = 0;
  for (const Character& c : Characters(text)) columns += c.Columns;
  return columns;
}

// The end of a UTF-8 text that fits in count columns, never part of a
// character, nor an accent without the letter it belongs to.
std::string LastColumns(const std::string& text, int count) {
  const std::vector<Character> characters = Characters(text);
  std::size_t start = text.size();
  auto c = characters.rbegin();
  for (; c != characters.rend() && c->Columns <= count; ++c) {
    count -= c->Columns;
    start -= c->Bytes;
  }
  for (auto kept = c.base(); kept != characters.end() && kept->Columns == 0; ++kept) start += kept->Bytes;
  return text.substr(start);
}

// The start of a UTF-8 text that fits in count columns.
std::string FirstColumns(const std::string& text, int count) {
  std::size_t end = 0;
  for (const Character& c : Characters(text)) {
    if (c.Columns > count) break;
    count -= c.Columns;
    end += c.Bytes;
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

// Before the first whole percent of the batch is done, the times would be
// guessed from a few bytes: they show as unknown.
std::string TimesText(const app::ProgressFigures& figures) {
  const bool known = figures.BatchPercent > 0;
  return "batch " +
         std::string(figures.BatchPercent < 10    ? "  "
                     : figures.BatchPercent < 100 ? " "
                                                  : "") +
         std::to_string(figures.BatchPercent) + "%  remaining " +
         (known ? app::DurationText(figures.RemainingSeconds) : "-:--:--") + "  total " +
         (known ? app::DurationText(figures.TotalSeconds) : "-:--:--");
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
