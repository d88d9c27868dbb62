#include "wave/WaveDataChunk.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::uint32_t SizeNotKnown = std::numeric_limits<std::uint32_t>::max();
// A size that wrapped lost a multiple of 2^32 bytes: at least this many follow the declared end.
constexpr std::int64_t WrappedAway = std::int64_t{1} << 32;

}  // namespace

TDSDataExtent FindDataExtent(TDSMMIO& MMIO, const TDSChunkInfo& Data) {
  const std::int64_t Declared = Data.cksize;
  const std::int64_t FileSize = MMIO.FileSize();
  if (FileSize < 0) return {Declared, TDSDataEnd::AsDeclared};
  const std::int64_t Held = std::max<std::int64_t>(FileSize - Data.dwDataOffset, 0);
  if (Data.cksize == SizeNotKnown) return {Held, TDSDataEnd::SizeUnknown};
  if (Held < Declared) return {Held, TDSDataEnd::CutShort};
  const std::int64_t DeclaredEnd = Data.dwDataOffset + Declared + (Declared & 1);
  if (Held - Declared >= WrappedAway && !MMIO.ChunksFill(DeclaredEnd, FileSize, Data.BigEndian))
    return {Held, TDSDataEnd::SizeWrapped};
  return {Declared, TDSDataEnd::AsDeclared};
}

std::int64_t FindOtherDataChunk(TDSMMIO& MMIO, const TDSRiffChunk& Riff, const TDSChunkInfo& Data,
                                const TDSDataExtent& Extent) {
  const std::int64_t Chosen = Data.dwDataOffset - 8;
  const std::int64_t FileSize = MMIO.FileSize();
  const auto FirstFrom = [&](std::int64_t From) -> std::int64_t {
    // A search that starts where no chunk header fits finds nothing.
    if (FileSize < 0 || From + 8 > FileSize || MMIO.Seek(SeekFromBeginning(From)) != From) return -1;
    auto Found = MMIO.Descend(Riff, ckidData);
    if (!Found) return -1;
    const std::int64_t At = Found->Info().dwDataOffset - 8;
    MMIO.Ascend(std::move(Found));
    return At;
  };
  const std::int64_t First = FirstFrom(Riff.Info().dwDataOffset + 4);  // after the form type
  if (First >= 0 && First != Chosen) return First;
  if (Extent.End != TDSDataEnd::AsDeclared) return -1;
  return FirstFrom(Data.dwDataOffset + Data.cksize + (Data.cksize & 1));
}
