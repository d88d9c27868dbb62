// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/ProgressLine.h"

#include <gtest/gtest.h>

using namespace ondrix::app;
using namespace ondrix::cli;

namespace {

// The characters of a UTF-8 text; empty when it is not well-formed.
std::u32string Utf32(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the sequence length: 110 two bytes, 1110 three, 11110
    // four. A continuation byte in lead position matches none of them and gets 0, which ends the
    // decoding below.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return {};
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. For C3 A9, 0xC3 leaves 3, and 3 << 6 | 0x29 is 0xE9.
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return {};
      c = c << 6 | (next & 0x3F);
    }
    out.push_back(c);
    i += length;
  }
  return out;
}

TEST(ProgressLine, ShowsNumberNameGaugesAndTimes) {
  ProgressFigures f;
  f.FilePercent = 45;
  f.BatchPercent = 23;
  f.RemainingSeconds = 70;
  // Hours run past a day instead of wrapping: 90000 seconds must read 25:00:00.
  f.TotalSeconds = 25 * 3600;
  EXPECT_EQ(ProgressLine(2, 5, "song.wav", f, 200),
            "[2/5] song.wav [####------]  45%  batch  23%  remaining 0:01:10  total 25:00:00");
  // No estimate from the first few bytes.
  ProgressFigures start = f;
  start.FilePercent = 0;
  start.BatchPercent = 0;
  // Both times are set here, yet dashes are expected: the zero percentages decide, not the
  // figures.
  start.RemainingSeconds = 37977;
  EXPECT_EQ(ProgressLine(1, 5, "song.wav", start, 200),
            "[1/5] song.wav [----------]   0%  batch   0%  remaining -:--:--  total -:--:--");
  f.FilePercent = 100;
  const std::string narrow = ProgressLine(12, 30, "a-very-long-name-of-a-recording-made-on-a-long-evening.wav", f, 100);
  // The name is ASCII, so bytes equal columns, and the shortened line must fill the width exactly.
  EXPECT_EQ(narrow.size(), 100u);
  EXPECT_EQ(narrow.rfind("[12/30] ...", 0), 0u) << narrow;
  EXPECT_NE(narrow.find("long-evening.wav [##########] 100%"), std::string::npos) << narrow;
  // A name is cut between characters, never inside one, and counted in characters.
  const std::string name = "Lied \u00fcber \u00e9t\u00e9 \u65e5\u672c\u65e5\u672c\u65e5\u672c.wav";
  // Sweeping the width moves the cut through the name, one-byte and multi-byte characters alike.
  for (int width = 60; width <= 100; ++width) {
    const std::string line = ProgressLine(2, 3, name, f, width);
    const std::u32string characters = Utf32(line);
    ASSERT_FALSE(characters.empty()) << width;  // well-formed UTF-8
    EXPECT_LE(characters.size(), static_cast<std::size_t>(width)) << line;
  }
  // The prefix "[2/3] " is six bytes, so finding the full name at 6 shows it uncut.
  EXPECT_EQ(ProgressLine(2, 3, name, f, 110).find(name), 6u);
}

TEST(ProgressLine, SeveralFilesAtOnceShowTheBatchAndEachFileAsItEnds) {
  ProgressFigures f;
  f.FilePercent = 80;
  f.BatchPercent = 7;
  f.RemainingSeconds = 70;
  f.TotalSeconds = 120;
  EXPECT_EQ(BatchProgressLine(3, 4, 16, f, 200),
            "16 files: 3 done, 4 in flight  batch   7%  remaining 0:01:10  total 0:02:00");
  // Thirty columns end after the first of the two spaces before "batch".
  EXPECT_EQ(BatchProgressLine(3, 4, 16, f, 30), "16 files: 3 done, 4 in flight ");
  EXPECT_EQ(FileEndLine(3, 16, "song.wav", "compressed", 80), "[3/16] song.wav compressed");
  const std::string name = "Lied \u00fcber \u00e9t\u00e9 \u65e5\u672c\u65e5\u672c\u65e5\u672c.wav";
  // The narrowest widths are below the 15 columns that "[12/16] " and " failed" take by
  // themselves, so the limit must hold even with no room for the name.
  for (int width = 10; width <= 40; ++width) {
    const std::u32string characters = Utf32(FileEndLine(12, 16, name, "failed", width));
    ASSERT_FALSE(characters.empty()) << width;
    EXPECT_LE(characters.size(), static_cast<std::size_t>(width)) << width;
  }
  // Counted in terminal columns: each of these Japanese characters takes two.
  EXPECT_EQ(FileEndLine(12, 16, name, "failed", 30), "[12/16] ...\u65e5\u672c\u65e5\u672c.wav failed");
  // 8 + 3 + 5 * 2 + 4 + 7 = 32: two more columns than above admit one more wide character.
  EXPECT_EQ(FileEndLine(12, 16, name, "failed", 32), "[12/16] ...\u672c\u65e5\u672c\u65e5\u672c.wav failed");
  // A combining accent takes no column of its own.
  EXPECT_EQ(FileEndLine(1, 2, "e\u0301te\u0301.wav", "compressed", 30), "[1/2] e\u0301te\u0301.wav compressed");
  // Uncut, the line takes 23 columns. At 22 the accented e still fits; at 21 it goes together with
  // its accent, which must not be left on the dots.
  EXPECT_EQ(FileEndLine(1, 2, "abcde\u0301fghij.wav", "ok", 22), "[1/2] ...e\u0301fghij.wav ok");
  EXPECT_EQ(FileEndLine(1, 2, "abcde\u0301fghij.wav", "ok", 21), "[1/2] ...fghij.wav ok");
}

}  // namespace
