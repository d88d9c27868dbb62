// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/RingRegion.h"

#include "stream/LibraryError.h"

namespace ondrix::stream {

RingRegion MakeRing(const MemoryBlock& Buffer, const MemoryBlock& Region) { return RingRegion{Buffer, Region}; }

bool RingValid(const RingRegion& Ring) {
  // One byte is probed instead of the whole region, because a valid region may run past the
  // buffer's end. The unsigned comparison turns a negative region length into a huge one, which a
  // buffer of ordinary length refuses.
  return RangeContains(Ring.Buffer, MakeRange(Ring.Region.Start, 1)) &&
         static_cast<std::uint64_t>(Ring.Region.Length) <= static_cast<std::uint64_t>(Ring.Buffer.Length);
}

void CheckRing(const RingRegion& Ring) { CheckOrRaise(RingValid(Ring)); }

int RingSplit(const RingRegion& Ring, MemoryBlock& First, MemoryBlock& Second) {
  CheckRing(Ring);
  if (!RangeNotEmpty(Ring.Region)) {
    First = EmptyRange();
    Second = EmptyRange();
    return 0;
  }
  if (RangeContains(Ring.Buffer, Ring.Region)) {
    First = Ring.Region;
    Second = EmptyRange();
    return 1;
  }
  // The region wraps here. A buffer at 100 of length 10 with a region at 107 of length 5 gives 107
  // for 3 bytes, then 100 for 2. The local keeps First and Second unchanged if the check raises.
  const MemoryBlock first = RangeIntersect(Ring.Buffer, Ring.Region);
  CheckOrRaise(RangeEnd(first) == RangeEnd(Ring.Buffer));
  First = first;
  Second = MakeRange(Ring.Buffer.Start, Ring.Region.Length - first.Length);
  return 2;
}

void RingDropHead(RingRegion& Ring, std::int64_t N) {
  CheckRing(Ring);
  // Offsets from the buffer's start: valid rings keep them below its length.
  const std::uint64_t size = static_cast<std::uint64_t>(Ring.Buffer.Length);
  std::uint64_t offset = Ring.Region.Start - Ring.Buffer.Start;
  if (N > 0) {
    CheckOrRaise(N <= Ring.Region.Length);
    offset += static_cast<std::uint64_t>(N);
    // One subtraction is enough, since offset is below size and N is at most size: size 10, offset
    // 7 and N 5 give 12, then 2.
    if (offset >= size) offset -= size;
    Ring.Region.Length -= N;
  } else {
    // The head can move back only over free bytes, so -N may not exceed the buffer's length minus
    // the region's.
    CheckOrRaise(N >= Ring.Region.Length - Ring.Buffer.Length);
    const std::uint64_t back = static_cast<std::uint64_t>(-N);
    // The offsets are unsigned, so the comparison comes before the subtraction. With size 10,
    // offset 2 and N -5 the start moves to offset 7, and the length grows by 5.
    offset = back > offset ? offset + size - back : offset - back;
    Ring.Region.Length -= N;
  }
  Ring.Region.Start = Ring.Buffer.Start + offset;
}

void RingExtendTail(RingRegion& Ring, std::int64_t N) {
  CheckRing(Ring);
  if (N > 0)
    CheckOrRaise(N <= Ring.Buffer.Length - Ring.Region.Length);
  else
    CheckOrRaise(N >= -Ring.Region.Length);
  Ring.Region.Length += N;
}

}  // namespace ondrix::stream
