// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pieces of the drivers' format descriptions.

#include <cstdint>
#include <string>

namespace ondrix::codecs {

// "44.100 kHz"
std::string rateText(uint32_t samplesPerSec);
// "Mono", "Stereo", "6 Channels"
std::string channelsText(uint16_t channels);

}  // namespace ondrix::codecs
