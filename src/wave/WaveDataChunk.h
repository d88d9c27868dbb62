// What a reader takes of the "data" chunk of a WAVE file, as the file shows
// it. Most files hold the size they declare; these tolerate the rest:
// - a chunk cut short (a copy that stopped, a writer that died) gives the
//   bytes that exist;
// - a size of 0xFFFFFFFF, which recorders write once they pass the 4 GiB
//   limit of a WAVE file, runs to the end of the file;
// - a size that wrapped past 2^32 (the file goes on at least 4 GiB past the
//   declared end, with bytes that are not chunks) runs to the end of the file.
// And a second "data" chunk, which no reader takes, is found so that the
// owner can say so. One thread at a time, as the file.
#pragma once

#include <cstdint>

#include "wave/TDSMMIO.h"

enum class TDSDataEnd {
  AsDeclared,   // the file holds the declared size, or cannot tell its own size
  CutShort,     // the file ends before the declared size
  SizeUnknown,  // 0xFFFFFFFF: read to the end of the file
  SizeWrapped,  // a size that wrapped past 2^32: read to the end of the file
};

struct TDSDataExtent {
  std::int64_t Length = 0;  // bytes of audio from the chunk's first data byte
  TDSDataEnd End = TDSDataEnd::AsDeclared;
};

// The extent of Data, a chunk found in MMIO's file. The position is kept.
TDSDataExtent FindDataExtent(TDSMMIO& MMIO, const TDSChunkInfo& Data);

// The file offset of a "data" chunk of the form Riff other than Data, or -1:
// one before it (a chunk before "fmt ", where the reader does not look) or
// one after it. Nothing is searched after a chunk whose extent is not as
// declared. The position is unspecified afterwards.
std::int64_t FindOtherDataChunk(TDSMMIO& MMIO, const TDSRiffChunk& Riff, const TDSChunkInfo& Data,
                                const TDSDataExtent& Extent);
