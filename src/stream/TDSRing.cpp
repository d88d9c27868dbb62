/*
 * Does the wrap-around arithmetic for regions of a circular buffer. Each operation checks the ring
 * first, then works on the region alone; the buffer never changes. TDSFIFO keeps its data and free
 * space as two such regions and moves bytes between them by extending one tail and dropping the
 * other head.
 */
#include "stream/TDSRing.h"

#include "stream/EDSError.h"

namespace ondrix::stream {

TDSRing MakeRing(const TDSMemBlock& Buffer, const TDSMemBlock& Region)
{
    return TDSRing{Buffer, Region};
}

bool RingValid(const TDSRing& Ring)
{
    // The one-byte probe demands a start strictly inside the buffer, even for an empty region. The
    // unsigned cast makes a negative region length huge, so it fails against an ordinary buffer.
    return RangeContains(Ring.Buffer, MakeRange(Ring.Region.Start, 1)) &&
           static_cast<std::uint64_t>(Ring.Region.Length) <= static_cast<std::uint64_t>(Ring.Buffer.Length);
}

void CheckRing(const TDSRing& Ring)
{
    DSCheck(RingValid(Ring));
}

int RingSplit(const TDSRing& Ring, TDSMemBlock& First, TDSMemBlock& Second)
{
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
    // With a buffer at 100 of 8 bytes and a region at 106 of 5, First is 106 for 2 and Second is
    // 100 for 3.
    const TDSMemBlock first = RangeIntersect(Ring.Buffer, Ring.Region);
    DSCheck(RangeEnd(first) == RangeEnd(Ring.Buffer));
    First = first;
    Second = MakeRange(Ring.Buffer.Start, Ring.Region.Length - first.Length);
    return 2;
}

void RingDropHead(TDSRing& Ring, std::int64_t N)
{
    CheckRing(Ring);
    // Offsets from the buffer's start: valid rings keep them below its length.
    const std::uint64_t size = static_cast<std::uint64_t>(Ring.Buffer.Length);
    std::uint64_t offset = Ring.Region.Start - Ring.Buffer.Start;
    if (N > 0) {
        DSCheck(N <= Ring.Region.Length);
        offset += static_cast<std::uint64_t>(N);
        // One subtraction is enough, as offset and N are at most size: in 8 bytes, offset 6 plus 3
        // gives 1, and 6 plus 2 gives 0.
        if (offset >= size)
            offset -= size;
        Ring.Region.Length -= N;
    } else {
        DSCheck(N >= Ring.Region.Length - Ring.Buffer.Length);
        const std::uint64_t back = static_cast<std::uint64_t>(-N);
        // Adding size first keeps the unsigned result from going below zero: offset 1, back 3,
        // size 8 gives 6.
        offset = back > offset ? offset + size - back : offset - back;
        Ring.Region.Length -= N;
    }
    Ring.Region.Start = Ring.Buffer.Start + offset;
}

void RingExtendTail(TDSRing& Ring, std::int64_t N)
{
    CheckRing(Ring);
    if (N > 0)
        DSCheck(N <= Ring.Buffer.Length - Ring.Region.Length);
    else
        DSCheck(N >= -Ring.Region.Length);
    Ring.Region.Length += N;
}

}  // namespace ondrix::stream
