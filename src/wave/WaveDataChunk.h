// SPDX-License-Identifier: GPL-3.0-or-later
// A second "data" chunk of a WAVE file, which no reader takes, found so
// that the owner can say so. One thread at a time, as the file.
#pragma once

#include <cstdint>

#include "wave/RiffFile.h"

namespace ondrix::wave {

// The file offset of a "data" chunk of the form Riff other than Data, or -1:
// one before it (a chunk before "fmt ", where the reader does not look) or
// one after it. Nothing is searched after a chunk read to the end of the
// file (ReadToEnd). The position is unspecified afterwards.
std::int64_t FindOtherDataChunk(RiffFile& MMIO, const RiffChunk& Riff, const ChunkInfo& Data, bool ReadToEnd);

}  // namespace ondrix::wave
