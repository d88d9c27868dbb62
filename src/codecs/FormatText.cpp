// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/FormatText.h"

#include <cstdio>

namespace ondrix::codecs {

// Formats with integers only: 22050 gives 22 and a remainder of 50, padded to three digits as
// "22.050 kHz". Channel counts other than 1 and 2 are spelled as numbers.
std::string rateText(uint32_t samplesPerSec) {
  char text[32];
  std::snprintf(text, sizeof text, "%u.%03u kHz", samplesPerSec / 1000, samplesPerSec % 1000);
  return text;
}

std::string channelsText(uint16_t channels) {
  if (channels == 1) return "Mono";
  if (channels == 2) return "Stereo";
  return std::to_string(channels) + " Channels";
}

}  // namespace ondrix::codecs
