// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts that describe the target format to the user.

#include <string>

#include "app/core/Settings.h"
#include "wave/WaveTags.h"

namespace ondrix::app {

// The bit rate written: the chosen constant bit rate, or on Automatic the
// codec's (64 kbit/s per channel at 32000 to 48000 Hz, 32 at 16000 to 24000,
// 24 at 11025 and 12000, 16 at 8000), as "128Kb/s"; "VBR 2" for a variable bit
// rate; "Not Valid" for stereo below 32000 Hz.
std::string NominalBitRateText(const Settings& settings);

// For the terminal: "128 kbit/s" or "variable bit rate, quality 2".
std::string EncodingText(const Settings& settings);

// "Artist - Title", or the one of them a file has; empty for neither.
std::string TitleAndArtistText(const wave::WaveTags& tags);

// "Compression : 44100 Hz, Stereo,  Quick 128Kb/s" for the defaults.
std::string SummaryLine(const Settings& settings);

}  // namespace ondrix::app
