// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/TargetFormatText.h"

namespace ondrix::app {

std::string NominalBitRateText(const Settings& settings) {
  // Tested before the quality, so stereo at a low rate reads "Not Valid" even when a variable bit
  // rate is chosen. Indexes above 2 are the rates below 32000 Hz.
  if (settings.Stereo && ClampFrequency(settings.RateIndex) > 2) return "Not Valid";
  const int quality = EffectiveVbrQuality(settings);
  if (quality >= 0) return "VBR " + std::to_string(quality);
  return std::to_string(EffectiveBitRate(settings)) + "Kb/s";
}

std::string EncodingText(const Settings& settings) {
  const int quality = EffectiveVbrQuality(settings);
  // Quality 0 is a valid variable bit rate; only a negative quality means constant.
  if (quality >= 0) return "variable bit rate, quality " + std::to_string(quality);
  return std::to_string(EffectiveBitRate(settings)) + " kbit/s";
}

std::string TitleAndArtistText(const wave::WaveTags& tags) {
  const std::string title = tags.Value("TITLE");
  const std::string artist = tags.Value("ARTIST");
  // With one of them empty, the joined text is the other alone, without a stray " - ".
  if (title.empty() || artist.empty()) return title + artist;
  return artist + " - " + title;
}

std::string SummaryLine(const Settings& settings) {
  return "Compression : " + std::to_string(RateOf(settings.RateIndex)) + " Hz, " +
         (settings.Stereo ? "Stereo, " : "Mono, ") + (settings.Quick ? " Quick " : "Slow ") +
         NominalBitRateText(settings);
}

}  // namespace ondrix::app
