// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The target of the compression, built from the settings: MPEG Layer-3 (tag
// 85), the channels and the rate of the settings, 0 bits per sample, and the
// byte rate of a chosen constant bit rate (0 for a variable one). The codec
// completes the rest (and, on Automatic, chooses the bit rate) when the write
// chain is built.

#include "app/core/Settings.h"
#include "codecs/WaveFormatRecord.h"  // WAVE_FORMAT_MPEGLAYER3, tag 85

namespace ondrix::wave {
class WaveFormat;
}  // namespace ondrix::wave

namespace ondrix::app {

// Sets the four fields of destFormat from the settings and returns it.
wave::WaveFormat& BuiltDestFormat(const Settings& settings, wave::WaveFormat& destFormat);

}  // namespace ondrix::app
