// SPDX-License-Identifier: GPL-3.0-or-later
#include "wave/WaveDataChunk.h"

namespace ondrix::wave {

std::int64_t FindOtherDataChunk(RiffFile& MMIO, const RiffChunk& Riff, const ChunkInfo& Data, bool ReadToEnd) {
  const std::int64_t Chosen = Data.dwDataOffset - 8;
  const std::int64_t FileSize = MMIO.FileSize();
  const auto FirstFrom = [&](std::int64_t From) -> std::int64_t {
    // A search that starts where no chunk header fits finds nothing.
    if (FileSize < 0 || From + 8 > FileSize || MMIO.Seek(stream::SeekFromBeginning(From)) != From) return -1;
    auto Found = MMIO.Descend(Riff, ckidData);
    if (!Found) return -1;
    const std::int64_t At = Found->Info().dwDataOffset - 8;
    MMIO.Ascend(std::move(Found));
    return At;
  };
  const std::int64_t First = FirstFrom(Riff.Info().dwDataOffset + 4);  // after the form type
  if (First >= 0 && First != Chosen) return First;
  if (ReadToEnd) return -1;
  return FirstFrom(Data.dwDataOffset + Data.cksize + (Data.cksize & 1));
}

}  // namespace ondrix::wave
