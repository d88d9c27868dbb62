// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/DestFormat.h"

#include "wave/WaveFormat.h"

namespace ondrix::app {

// Fills the caller's format record from the settings and returns that same record. A variable bit
// rate quality takes precedence over a constant bit rate, and with neither chosen no byte rate is
// set here.
wave::WaveFormat& BuiltDestFormat(const Settings& settings, wave::WaveFormat& destFormat) {
  destFormat.Assign(nullptr);
  destFormat.SetFormatTag(WAVE_FORMAT_MPEGLAYER3);
  destFormat.SetChannels(settings.Stereo ? 2 : 1);
  destFormat.SetSamplesPerSec(static_cast<std::uint32_t>(RateOf(settings.RateIndex)));
  destFormat.SetBitsPerSample(0);
  if (EffectiveVbrQuality(settings) >= 0) {
    destFormat.SetAvgBytesPerSec(0);
  } else if (settings.BitRate != 0) {
    // 128 kbit/s becomes 128 * 1000 / 8 = 16000 bytes per second.
    destFormat.SetAvgBytesPerSec(static_cast<std::uint32_t>(EffectiveBitRate(settings)) * 1000 / 8);
  }
  return destFormat;
}

}  // namespace ondrix::app
