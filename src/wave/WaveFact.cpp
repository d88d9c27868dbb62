// SPDX-License-Identifier: GPL-3.0-or-later
#include "wave/WaveFact.h"

#include <utility>

#include "stream/LibraryError.h"

namespace ondrix::wave {

std::unique_ptr<stream::AssignableRecord> WaveFact::Create() const { return std::make_unique<WaveFact>(); }

// Zero is the mark for no fact, so a length of zero raises as well.
void WaveFact::CheckValid() const { stream::CheckOrRaise(IsValid()); }

bool WaveFact::WriteTo(stream::ByteStream& stream) const {
  CheckValid();
  std::uint8_t Bytes[4];
  // Lowest byte first whatever the host's byte order: 256 is stored as 00 01 00 00.
  for (int i = 0; i < 4; ++i) Bytes[i] = static_cast<std::uint8_t>(fSampleLength >> (8 * i));
  return stream.Write(Bytes, 4) == 4;
}

// A stored length of zero still gives an object, one whose IsValid is false; null is kept for a
// chunk that is too small or a read that fell short.
std::unique_ptr<WaveFact> WaveFact::ReadFrom(std::int64_t Size, stream::ByteStream& stream, bool BigEndian) {
  if (Size < 4) return nullptr;
  std::uint8_t Bytes[4];
  if (stream.Read(Bytes, 4) != 4) return nullptr;
  // After the swap the little-endian expression below serves both byte orders.
  if (BigEndian) std::swap(Bytes[0], Bytes[3]), std::swap(Bytes[1], Bytes[2]);
  return std::make_unique<WaveFact>(static_cast<std::uint32_t>(Bytes[0]) | static_cast<std::uint32_t>(Bytes[1]) << 8 |
                                    static_cast<std::uint32_t>(Bytes[2]) << 16 |
                                    static_cast<std::uint32_t>(Bytes[3]) << 24);
}

void WaveFact::Assign(const stream::AssignableRecord* Source) {
  if (Source == nullptr) {
    fSampleLength = 0;
    return;
  }
  if (const auto* Other = dynamic_cast<const WaveFact*>(Source)) {
    fSampleLength = Other->fSampleLength;
    return;
  }
  // Sources of another class are left to the base class, with fSampleLength untouched.
  stream::AssignableRecord::Assign(Source);
}

}  // namespace ondrix::wave
