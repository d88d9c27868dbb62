// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress figures of a running batch: gauges, remaining and total time,
// the time ratio, and their texts. Pure arithmetic; any thread.

#include <cstdint>
#include <ctime>
#include <string>

namespace ondrix::app {

// The current source is the file in flight that started first; with several
// files in flight the others add their bytes read and the audio those hold.
struct ProgressInput {
  std::int64_t Position = 0;               // bytes of the current source read so far
  std::int64_t CurrentSize = 0;            // data bytes of the current source
  std::int64_t DoneBytes = 0;              // data bytes of the sources already finished
  std::int64_t TotalBytes = 0;             // data bytes of the whole batch
  double ElapsedSeconds = 0;               // since the batch started
  double DoneAudioSeconds = 0;             // audio duration of the sources already finished
  std::int64_t CurrentBytesPerSecond = 0;  // of the current source's format
  std::int64_t OtherFilesBytes = 0;        // read so far by the other files in flight
  double OtherFilesAudioSeconds = 0;       // audio duration of those bytes
};

struct ProgressFigures {
  int FilePercent = 0;   // 0..100, truncated
  int BatchPercent = 0;  // 0..100, truncated
  double RemainingSeconds = 0;
  double TotalSeconds = 0;  // estimated duration of the whole batch
  double TimeRatio = 0;     // seconds of work per second of audio; 0 when unknown
};

// P = Position + 1 bytes count as done in the current file, so the first tick
// divides by one byte rather than by none. A current source of 0 bytes shows 100 %.
ProgressFigures ComputeProgress(const ProgressInput& input);

// Hours, minutes and seconds, "H:MM:SS"; hours may pass 24 ("25:00:00").
std::string DurationText(double seconds);

// A clock time in the user's locale's time format, without a time zone.
std::string ClockTimeText(std::time_t moment);

// Four significant digits shown with three decimals: 0.5234 gives "0.523".
std::string TimeRatioText(double ratio);

}  // namespace ondrix::app
