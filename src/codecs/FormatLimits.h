// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Size limits of the format records the drivers read and write.

#include <cstdint>

#include "codecs/WaveFormatRecord.h"

namespace ondrix::codecs {

// The largest record any driver writes (an MPEG Layer-3 or extensible one),
// counted as Ondrix's format buffers count records: 20 fixed bytes plus the
// extra part. Records read may be longer: a codec's extra part, or an
// extensible record with bytes after its own 22, of up to 65535 bytes.
constexpr uint32_t kMaxWrittenExtraBytes = WAVEFORMATEXTENSIBLE_EXTRA_BYTES;
constexpr uint32_t kMaxFormatRecordBytes = 20 + kMaxWrittenExtraBytes;

// The longest extra part read from a record whose size the caller does not
// give: far beyond any codec's, short of what a stray cbSize would claim.
constexpr uint32_t kMaxReadExtraBytes = 4096;

// Integer PCM: up to 64 significant bits in a container of up to 8 bytes.
constexpr uint16_t kMostPcmBits = 64;

// What the PCM converter reads and writes: 1 to 8 channels, any rate from
// 1000 to 384000 Hz.
constexpr uint32_t kLowestPcmRate = 1000;
constexpr uint32_t kHighestPcmRate = 384000;
constexpr uint16_t kMostPcmChannels = 8;

}  // namespace ondrix::codecs
