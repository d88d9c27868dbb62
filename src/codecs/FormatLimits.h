#pragma once
// Size limits of the format records the drivers read and write.

#include <cstdint>

#include "codecs/WaveFormatRecord.h"

// The largest record any driver reads (WAVE_FORMAT_EXTENSIBLE), counted as
// Ondrix's format buffers count records: 20 fixed bytes plus the extra part.
constexpr uint32_t kMaxExtraBytes = WAVEFORMATEXTENSIBLE_EXTRA_BYTES;
constexpr uint32_t kMaxFormatRecordBytes = 20 + kMaxExtraBytes;
