// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A range: a window of a stream (byte offset and length) or an area of memory
// (address and size; then called a memory block). A plain value that owns
// nothing, except a block made by AllocBlock, which must reach FreeBlock (or a
// OwnedBlock) exactly once. The guards raise LibraryError with an empty message
// and leave their record unchanged. No locking; nothing allocates except
// AllocBlock.

#include <cstdint>

namespace ondrix::stream {

struct Range {
  std::int64_t Length = 0;  // bytes in the range; a negative length counts as empty
  std::uint64_t Start = 0;  // first byte: a stream offset or a memory address

  // The memory-block view of the same two fields.
  std::uint8_t* Data() const { return reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(Start)); }
  std::int64_t Size() const { return Length; }
};

// A range that describes memory.
using MemoryBlock = Range;

// The value with all bits set, which RangeContains never accepts as a start.
inline constexpr std::uint64_t InvalidRangeStart = ~std::uint64_t(0);

Range EmptyRange();
Range MakeRange(std::uint64_t Start, std::int64_t Length);
// Start = First, Length = Limit - First; raises when Limit is below First.
Range RangeFromBounds(std::uint64_t First, std::uint64_t Limit);
// Start + Length, computed unsigned.
std::uint64_t RangeEnd(const Range& R);
bool RangeNotEmpty(const Range& R);
void CheckNotEmpty(const Range& R);
// Inner lies within Outer (an empty Inner may sit at either edge); false when
// either start has all bits set.
bool RangeContains(const Range& Outer, const Range& Inner);
// Both non-empty and sharing at least one byte.
bool RangesOverlap(const Range& A, const Range& B);
// The common bytes of A and B, or EmptyRange when they do not overlap.
Range RangeIntersect(const Range& A, const Range& B);
// Drops N bytes from the front; raises when N is above the length.
void RangeSkip(Range& R, std::int64_t N);

MemoryBlock MakeBlock(const void* Data, std::int64_t Size);
MemoryBlock BlockFromBounds(const void* First, const void* Limit);
std::uint8_t* BlockEnd(const MemoryBlock& B);
// A new heap area of Size bytes (Size not negative); Size 0 gives a null block.
// Running out of memory throws std::bad_alloc.
MemoryBlock AllocBlock(std::int64_t Size);
// Releases a block from AllocBlock and leaves B null with size 0.
void FreeBlock(MemoryBlock& B);

}  // namespace ondrix::stream
