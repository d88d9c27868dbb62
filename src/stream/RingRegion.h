// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A ring region: a part of a circular buffer that starts at Region.Start and
// runs for Region.Length bytes, continuing at the buffer's start past its end.
// Valid when the region's start lies inside the buffer and its length is not
// above the buffer's; a ring over an empty buffer is never valid. Plain
// values like ranges; the operations raise LibraryError (empty message) on a
// broken ring or a count that does not fit, before changing anything.

#include <cstdint>

#include "stream/Range.h"

namespace ondrix::stream {

struct RingRegion {
  MemoryBlock Buffer;  // the whole circular buffer
  MemoryBlock Region;  // the occupied part
};

RingRegion MakeRing(const MemoryBlock& Buffer, const MemoryBlock& Region);
bool RingValid(const RingRegion& Ring);
void CheckRing(const RingRegion& Ring);
// The region as linear pieces: 0 (empty region), 1 (First is all of it) or 2
// (First runs to the buffer's end, Second continues at the buffer's start).
int RingSplit(const RingRegion& Ring, MemoryBlock& First, MemoryBlock& Second);
// N > 0 gives up the first N bytes of the region; N <= 0 takes back -N bytes
// in front of it. The start wraps around the buffer and never rests on its end.
void RingDropHead(RingRegion& Ring, std::int64_t N);
// N > 0 lengthens the region at its end, N <= 0 shortens it by -N.
void RingExtendTail(RingRegion& Ring, std::int64_t N);

}  // namespace ondrix::stream
