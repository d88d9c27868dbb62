#pragma once
// A ring region: a part of a circular buffer that starts at Region.Start and
// runs for Region.Length bytes, continuing at the buffer's start past its end.
// Valid when the region's start lies inside the buffer and its length is not
// above the buffer's; a ring over an empty buffer is never valid. Plain
// values like ranges; the operations raise EDSError (empty message) on a
// broken ring or a count that does not fit, before changing anything.

#include <cstdint>

#include "stream/TDSRange.h"

namespace ondrix::stream {

struct TDSRing {
    TDSMemBlock Buffer;  // the whole circular buffer
    TDSMemBlock Region;  // the occupied part
};

TDSRing MakeRing(const TDSMemBlock& Buffer, const TDSMemBlock& Region);
bool RingValid(const TDSRing& Ring);
void CheckRing(const TDSRing& Ring);
// The region as linear pieces: 0 (empty region), 1 (First is all of it) or 2
// (First runs to the buffer's end, Second continues at the buffer's start).
int RingSplit(const TDSRing& Ring, TDSMemBlock& First, TDSMemBlock& Second);
// N > 0 gives up the first N bytes of the region; N <= 0 takes back -N bytes
// in front of it. The start wraps around the buffer and never rests on its end.
void RingDropHead(TDSRing& Ring, std::int64_t N);
// N > 0 lengthens the region at its end, N <= 0 shortens it by -N.
void RingExtendTail(TDSRing& Ring, std::int64_t N);

}  // namespace ondrix::stream
