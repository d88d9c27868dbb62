// SPDX-License-Identifier: GPL-3.0-or-later
// What the WAVE reader mends in a format record before it hands it on: the
// byte order of a "RIFX" file, and the derived sizes of a PCM record that
// disagree with its channels, container and rate.
#pragma once

#include <cstdint>
#include <string>

#include "wave/WaveFormat.h"

namespace ondrix::wave {

// A record as a "RIFX" file stores it (Size bytes at Record) turned into the
// little-endian layout in place: the fixed fields, cbSize, and the
// extensible part's numbers.
void SwapRecordToLittleEndian(std::uint8_t* Record, std::int64_t Size);

// A PCM or IEEE float format (plain or extensible) of big-endian samples
// becomes an extensible record of the big-endian sub-format, which the PCM
// converter reads; other formats stay as they are.
void MarkBigEndianSamples(WaveFormat& Format);

// For uncompressed audio: a block alignment smaller than channels x
// container, and a byte rate other than block alignment x rate, are replaced
// by what channels, container and rate give. Returns a sentence naming what
// was replaced, or empty.
std::string MendPcmSizes(WaveFormat& Format);

}  // namespace ondrix::wave
