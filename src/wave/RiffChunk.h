// SPDX-License-Identifier: GPL-3.0-or-later
// One RIFF chunk descriptor. Made by the RiffFile operation that creates or
// finds the chunk, and handed back to RiffFile::Ascend, which consumes it.
#pragma once

#include "stream/Range.h"
#include "wave/RiffChunks.h"

namespace ondrix::wave {

class RiffChunk {
 public:
  RiffChunk(FourCC ChunkId, FourCC FormType) {
    fInfo.ckid = ChunkId;
    fInfo.fccType = FormType;
  }
  RiffChunk(const RiffChunk&) = delete;
  RiffChunk& operator=(const RiffChunk&) = delete;

  ChunkInfo& Info() { return fInfo; }
  const ChunkInfo& Info() const { return fInfo; }
  // The chunk's data in file offsets: Length = cksize, Start = dwDataOffset.
  stream::Range DataRange() const {
    return stream::MakeRange(static_cast<std::uint64_t>(fInfo.dwDataOffset), fInfo.cksize);
  }

 private:
  ChunkInfo fInfo;
};

}  // namespace ondrix::wave
