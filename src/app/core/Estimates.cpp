// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/Estimates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ondrix::app {

namespace {

// Works out a batch's gauges and time estimates and formats them as text. ComputeProgress
// extrapolates in a straight line: the time spent per byte so far is applied to the bytes left and
// to the whole batch. Percent gives 100 for an empty whole, which avoids a division by zero.
int Percent(double part, double whole) {
  if (whole <= 0) return 100;
  const double percent = std::trunc(part / whole * 100.0);
  return static_cast<int>(std::clamp(percent, 0.0, 100.0));
}

}  // namespace

ProgressFigures ComputeProgress(const ProgressInput& input) {
  ProgressFigures figures;
  const double p = static_cast<double>(input.Position) + 1;
  const double done = p + static_cast<double>(input.DoneBytes) + static_cast<double>(input.OtherFilesBytes);
  const double total = static_cast<double>(input.TotalBytes);
  figures.FilePercent = Percent(p, static_cast<double>(input.CurrentSize));
  figures.BatchPercent = Percent(done, total);
  // With 1000 of 4000 bytes done after 10 seconds, a byte costs 0.01 s, which leaves 30 s of 40 s.
  const double perByte = input.ElapsedSeconds / done;
  // The extra byte in p can push done past total at the end; the rest then stays at 0.
  figures.RemainingSeconds = std::max(0.0, perByte * (total - done));
  figures.TotalSeconds = perByte * total;
  if (input.CurrentBytesPerSecond > 0) {
    const double audio =
        input.DoneAudioSeconds + input.OtherFilesAudioSeconds + p / static_cast<double>(input.CurrentBytesPerSecond);
    figures.TimeRatio = input.ElapsedSeconds / audio;
  }
  return figures;
}

std::string DurationText(double seconds) {
  // Infinite, NaN and negative values show as "0:00:00", since casting the first two to an integer
  // is undefined. 3725.9 gives "1:02:05".
  const long long whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0;
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  return text;
}

std::string ClockTimeText(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  char text[64];
  const std::size_t length = std::strftime(text, sizeof text, "%X", &local);
  return std::string(text, length);
}

std::string TimeRatioText(double ratio) {
  if (!std::isfinite(ratio)) ratio = 0;
  char rounded[32];
  // Rounding happens twice: 12.3456 becomes "12.35" here and "12.350" below.
  std::snprintf(rounded, sizeof rounded, "%.4g", ratio);
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", std::strtod(rounded, nullptr));
  return text;
}

}  // namespace ondrix::app
