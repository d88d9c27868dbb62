#pragma once
// A range: a window of a stream (byte offset and length) or an area of memory
// (address and size; then called a memory block). A plain value that owns
// nothing, except a block made by AllocBlock, which must reach FreeBlock (or a
// TDSMemChunk) exactly once. The guards raise EDSError with an empty message
// and leave their record unchanged. No locking; nothing allocates except
// AllocBlock.

#include <cstdint>

namespace ondrix::stream {

struct TDSRange {
    std::int64_t Length = 0;  // bytes in the range; a negative length counts as empty
    std::uint64_t Start = 0;  // first byte: a stream offset or a memory address

    // The memory-block view of the same two fields.
    std::uint8_t* Data() const { return reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(Start)); }
    std::int64_t Size() const { return Length; }
};

// A range that describes memory.
using TDSMemBlock = TDSRange;

// The value with all bits set, which RangeContains never accepts as a start.
inline constexpr std::uint64_t InvalidRangeStart = ~std::uint64_t(0);

TDSRange EmptyRange();
TDSRange MakeRange(std::uint64_t Start, std::int64_t Length);
// Start = First, Length = Limit - First; raises when Limit is below First.
TDSRange RangeFromBounds(std::uint64_t First, std::uint64_t Limit);
// Start + Length, computed unsigned.
std::uint64_t RangeEnd(const TDSRange& R);
bool RangeNotEmpty(const TDSRange& R);
void CheckNotEmpty(const TDSRange& R);
// Inner lies within Outer (an empty Inner may sit at either edge); false when
// either start has all bits set.
bool RangeContains(const TDSRange& Outer, const TDSRange& Inner);
// Both non-empty and sharing at least one byte.
bool RangesOverlap(const TDSRange& A, const TDSRange& B);
// The common bytes of A and B, or EmptyRange when they do not overlap.
TDSRange RangeIntersect(const TDSRange& A, const TDSRange& B);
// Drops N bytes from the front; raises when N is above the length.
void RangeSkip(TDSRange& R, std::int64_t N);

TDSMemBlock MakeBlock(const void* Data, std::int64_t Size);
TDSMemBlock BlockFromBounds(const void* First, const void* Limit);
std::uint8_t* BlockEnd(const TDSMemBlock& B);
// A new heap area of Size bytes (Size not negative); Size 0 gives a null block.
// Running out of memory throws std::bad_alloc.
TDSMemBlock AllocBlock(std::int64_t Size);
// Releases a block from AllocBlock and leaves B null with size 0.
void FreeBlock(TDSMemBlock& B);

}  // namespace ondrix::stream
