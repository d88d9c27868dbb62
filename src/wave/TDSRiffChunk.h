// One RIFF chunk descriptor. Made by the TDSMMIO operation that creates or
// finds the chunk, and handed back to TDSMMIO::Ascend, which consumes it.
#pragma once

#include "stream/TDSRange.h"
#include "wave/RiffChunks.h"

namespace ondrix::wave {

class TDSRiffChunk {
 public:
  TDSRiffChunk(TDSFourCC ChunkId, TDSFourCC FormType) {
    fInfo.ckid = ChunkId;
    fInfo.fccType = FormType;
  }
  TDSRiffChunk(const TDSRiffChunk&) = delete;
  TDSRiffChunk& operator=(const TDSRiffChunk&) = delete;

  TDSChunkInfo& Info() { return fInfo; }
  const TDSChunkInfo& Info() const { return fInfo; }
  // The chunk's data in file offsets: Length = cksize, Start = dwDataOffset.
  stream::TDSRange DataRange() const { return stream::MakeRange(static_cast<std::uint64_t>(fInfo.dwDataOffset), fInfo.cksize); }

 private:
  TDSChunkInfo fInfo;
};

}  // namespace ondrix::wave
