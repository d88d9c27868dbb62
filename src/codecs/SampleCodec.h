// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Samples of every PCM layout to floats in [-1, 1) and back. Reading maps
// not-a-number to 0 and bounds floats to [-2, 2], so that nothing later can
// overflow; writing rounds to the nearest step and clips.

#include <cstddef>
#include <cstdint>

#include "codecs/FormatRecord.h"

namespace ondrix::codecs {

// `frames` frames of `format` (a PCM layout: any container, byte order and
// significant bits, padding after each frame's samples skipped) to
// frames × channels interleaved floats.
void framesToFloat(const FormatRecord& format, const uint8_t* in, size_t frames, float* out);

// `type` is UInt8, Int16 or Float32 (copied as they are).
void floatToSamples(SampleType type, const float* in, size_t samples, uint8_t* out);

}  // namespace ondrix::codecs
