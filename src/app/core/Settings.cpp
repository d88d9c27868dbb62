// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/Settings.h"

#include <algorithm>

#include "codecs/Mp3Frames.h"

namespace ondrix::app {

// Turns stored settings into values the encoder can use and supplies the built-in defaults. An
// index is clamped before RateTable is read, so RateOf stays inside the table. The bit rate is
// settled in order: a valid variable quality wins, then an allowed constant rate, then the codec's
// suggestion. The effective values are returned and the stored fields stay as they were.
int ClampFrequency(int frequency) { return std::clamp(frequency, 0, static_cast<int>(RateTable.size()) - 1); }

// An unset index of -1 clamps to row 0 and so gives 48000.
int RateOf(int frequency) { return RateTable[ClampFrequency(frequency)]; }

int ClampPriority(int priority) { return std::clamp(priority, 2, 8); }

void SetDefaults(Settings& settings) {
  settings.RateIndex = DefaultFrequency;
  settings.Stereo = true;
  settings.Quick = true;
  settings.OutputWav = true;
  settings.OutputMp3 = false;
  settings.DeleteAfterCompress = false;
  settings.MakeExcerpt = false;
  settings.ExcerptStart = "00:10";
  settings.ExcerptEnd = "01:00";
  settings.OutputsBesideSources = true;
  settings.OutputFolder = settings.SourceFolder;
  settings.PriorityPosition = DefaultPriority;
  settings.MoveToTrash = false;
  settings.FilesAtOnce = AutomaticFilesAtOnce;
  settings.SkipExisting = false;
  settings.BitRate = 0;
  settings.VbrQuality = -1;
  settings.WholeFiles = false;
}

std::vector<int> AllowedBitRates(int frequency) {
  const std::vector<unsigned> rates = codecs::mp3Bitrates(static_cast<std::uint32_t>(RateOf(frequency)));
  return {rates.begin(), rates.end()};
}

int EffectiveVbrQuality(const Settings& settings) {
  return settings.VbrQuality >= codecs::kBestVbrQuality && settings.VbrQuality <= codecs::kSmallestVbrQuality
             ? settings.VbrQuality
             : -1;
}

int EffectiveBitRate(const Settings& settings) {
  if (EffectiveVbrQuality(settings) >= 0) return 0;
  const std::vector<int> allowed = AllowedBitRates(settings.RateIndex);
  // 0 (Automatic) matches no bit rate, and 320 is a Layer III rate at 44100 Hz but not at 22050
  // Hz; both cases fall through to the suggestion.
  if (std::find(allowed.begin(), allowed.end(), settings.BitRate) != allowed.end()) return settings.BitRate;
  return static_cast<int>(
      codecs::suggestedBitrate(static_cast<std::uint32_t>(RateOf(settings.RateIndex)), settings.Stereo ? 2 : 1));
}

}  // namespace ondrix::app
