#include "app/cli/ProgressLine.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressLine, ShowsNumberNameGaugesAndTimes) {
  TProgressFigures f;
  f.FilePercent = 45;
  f.BatchPercent = 23;
  f.RemainingSeconds = 70;
  f.TotalSeconds = 25 * 3600;
  EXPECT_EQ(ProgressLine(2, 5, "song.wav", f, 200),
            "[2/5] song.wav [####------]  45%  batch  23%  remaining 0:01:10  total 25:00:00");
  f.FilePercent = 100;
  const std::string narrow =
      ProgressLine(12, 30, "a-very-long-name-of-a-recording-made-on-a-long-evening.wav", f, 100);
  EXPECT_EQ(narrow.size(), 100u);
  EXPECT_EQ(narrow.rfind("[12/30] ...", 0), 0u) << narrow;
  EXPECT_NE(narrow.find("long-evening.wav [##########] 100%"), std::string::npos) << narrow;
}

}  // namespace
