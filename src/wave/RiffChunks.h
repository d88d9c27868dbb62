// SPDX-License-Identifier: GPL-3.0-or-later
// RIFF chunk navigation over a multimedia file: creating, finding and leaving
// chunks, padding included. The one place that knows the chunk layout: an
// identifier, a 32-bit data size, the data, and one pad byte when the size is
// odd. Sizes are little-endian in a "RIFF" form and big-endian in a "RIFX"
// form (read only). In an "RF64" form (read only) the form's and the "data"
// chunk's sizes stand at 0xFFFFFFFF and are read from its "ds64" chunk. Each
// call returns true on success.
#pragma once

#include <cstdint>

#include "wave/BufferedFile.h"
#include "wave/FourCC.h"

namespace ondrix::wave {

// The chunk record, one per chunk created or found.
struct ChunkInfo {
  FourCC ckid = 0;                // chunk identifier ("RIFF" for a form)
  std::int64_t cksize = 0;        // data bytes, without the header or a pad byte
  FourCC fccType = 0;             // form type of a RIFF chunk ("WAVE")
  std::int64_t dwDataOffset = 0;  // file offset of the first data byte (of the form type for a form)
  std::uint32_t dwFlags = 0;      // MMIO_DIRTY for a chunk created here
  // A chunk found by a search: the offset of an odd chunk without its pad
  // byte that the search stepped over, or -1.
  std::int64_t UnpaddedAt = -1;
  // Sizes stored big-endian: a "RIFX" form and every chunk found inside it.
  bool BigEndian = false;
  // An "RF64" form: the size of its "data" chunk from "ds64", or -1.
  std::int64_t LongDataSize = -1;
};

inline constexpr std::uint32_t MMIO_DIRTY = 0x10000000;
inline constexpr std::uint32_t MMIO_CREATERIFF = 0x0020;
inline constexpr std::uint32_t MMIO_FINDRIFF = 0x0020;
inline constexpr std::uint32_t MMIO_FINDCHUNK = 0x0010;

// Writes a chunk header at the current position: with MMIO_CREATERIFF "RIFF",
// Info.cksize and Info.fccType, otherwise Info.ckid and Info.cksize. Fills in
// dwDataOffset, marks the chunk dirty and leaves the position at the first
// data byte (after the form type for a form).
bool RiffCreateChunk(BufferedFile& File, ChunkInfo& Info, std::uint32_t Flags);

// Looks from the current position for a chunk: with MMIO_FINDRIFF a "RIFF"
// (or "RIFX", or "RF64") chunk whose form type is Info.fccType, up to the end of the
// file; with MMIO_FINDCHUNK a chunk whose identifier is Info.ckid, up to the
// end of Parent's data (or of the file without a parent). Other chunks are
// stepped over by their size made even, except where a writer left out the
// pad byte of an odd chunk: when the even position does not start a chunk
// and the position right after the data does, the chunk starts there
// (UnpaddedAt tells). On success fills the
// record and leaves the position at the first data byte (after the form type
// for a form); on failure the position is unspecified.
bool RiffDescend(BufferedFile& File, ChunkInfo& Info, const ChunkInfo* Parent, std::uint32_t Flags);

// True when the bytes from Pos to End are whole chunks, one after another
// (identifiers as chunks have, sizes that stay within End; the last one's
// pad byte may be missing), or nothing. What follows a "data" chunk whose
// size is right passes; audio after a size that wrapped past 32 bits does
// not. The position is unspecified afterwards.
bool RiffChunksFill(BufferedFile& File, std::int64_t Pos, std::int64_t End, bool BigEndian);

// Leaves a chunk. For a dirty chunk the current position is the end of its
// data: the true size is written into the header when it differs from
// cksize, and a zero byte follows an odd size; false when the size passes
// 32 bits or the file refuses. For any chunk the position ends just after
// it, pad byte included.
bool RiffAscend(BufferedFile& File, ChunkInfo& Info);

}  // namespace ondrix::wave
