#pragma once
// The texts that describe the target format to the user.

#include <string>

#include "app/core/Settings.h"

// The nominal bit rate: "64Kb/s" style for mono, twice the per-channel figure
// for stereo at 48000, 44100 or 32000 Hz, "Not Valid" for stereo at lower rates.
// For display and the preferences' check only: the codec chooses the real rate.
std::string NominalBitRateText(int frequency, bool stereo);

// "Compression : 44100 Hz, Stereo,  Quick 128Kb/s" for the defaults.
std::string SummaryLine(const TSettings& settings);
