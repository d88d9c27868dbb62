/*
 * Converts the sample count of a wave file to and from its four stored bytes, and copies it
 * between objects. Zero doubles as the mark for no count, so WriteTo goes through CheckValid
 * before it touches the stream, while ReadFrom hands back what it decodes, zero included.
 */
#include "wave/TDSWaveFact.h"

#include <utility>

#include "stream/EDSError.h"

namespace ondrix::wave {

std::unique_ptr<stream::TDSPersistent> TDSWaveFact::Create() const { return std::make_unique<TDSWaveFact>(); }

void TDSWaveFact::CheckValid() const { stream::DSCheck(IsValid()); }

bool TDSWaveFact::WriteTo(stream::TStream& Stream) const {
  CheckValid();
  std::uint8_t Bytes[4];
  for (int i = 0; i < 4; ++i) Bytes[i] = static_cast<std::uint8_t>(fSampleLength >> (8 * i));
  return Stream.Write(Bytes, 4) == 4;
}

std::unique_ptr<TDSWaveFact> TDSWaveFact::ReadFrom(std::int64_t Size, stream::TStream& Stream, bool BigEndian) {
  if (Size < 4) return nullptr;
  std::uint8_t Bytes[4];
  if (Stream.Read(Bytes, 4) != 4) return nullptr;
  // Reorders to little-endian so that one expression decodes both kinds: big-endian 00 00 01 00
  // becomes 00 01 00 00, which gives 256.
  if (BigEndian) std::swap(Bytes[0], Bytes[3]), std::swap(Bytes[1], Bytes[2]);
  return std::make_unique<TDSWaveFact>(static_cast<std::uint32_t>(Bytes[0]) | static_cast<std::uint32_t>(Bytes[1]) << 8 |
                                       static_cast<std::uint32_t>(Bytes[2]) << 16 |
                                       static_cast<std::uint32_t>(Bytes[3]) << 24);
}

void TDSWaveFact::Assign(const stream::TDSPersistent* Source) {
  if (Source == nullptr) {
    fSampleLength = 0;
    return;
  }
  if (const auto* Other = dynamic_cast<const TDSWaveFact*>(Source)) {
    fSampleLength = Other->fSampleLength;
    return;
  }
  stream::TDSPersistent::Assign(Source);
}

}  // namespace ondrix::wave
