/*
 * Builds the display texts for a target format from a table of per-channel bit rates, indexed by
 * the clamped frequency position.
 */
#include "app/core/FormatText.h"

#include <array>

namespace {
constexpr std::array<int, 9> kKbitPerChannel = {64, 64, 64, 32, 32, 32, 20, 20, 16};
}

std::string NominalBitRateText(int frequency, bool stereo) {
  const int index = ClampFrequency(frequency);
  const int perChannel = kKbitPerChannel[index];
  if (!stereo) return std::to_string(perChannel) + "Kb/s";
  // Stereo at index 1 gives 2 * 64, "128Kb/s"; from index 3 on it has no figure.
  if (index <= 2) return std::to_string(2 * perChannel) + "Kb/s";
  return "Not Valid";
}

std::string SummaryLine(const TSettings& settings) {
  return "Compression : " + std::to_string(RateOf(settings.Frequency)) + " Hz, " +
         (settings.Stereo ? "Stereo, " : "Mono, ") + (settings.Quick ? " Quick " : "Slow ") +
         NominalBitRateText(settings.Frequency, settings.Stereo);
}
