// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/Range.h"

#include <algorithm>
#include <limits>

#include "stream/LibraryError.h"

namespace ondrix::stream {

namespace {

std::uint64_t AddressOf(const void* P) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(P)); }

}  // namespace

Range EmptyRange() { return Range{}; }

Range MakeRange(std::uint64_t Start, std::int64_t Length) { return Range{Length, Start}; }

Range RangeFromBounds(std::uint64_t First, std::uint64_t Limit) {
  // The signed limit further down would not catch every reversed pair: First 2^64 - 6 with Limit 4
  // wraps to a length of 10.
  CheckOrRaise(Limit >= First);
  const std::uint64_t length = Limit - First;
  // The length is signed: a span it cannot hold is refused rather than wrapped.
  CheckOrRaise(length <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
  return MakeRange(First, static_cast<std::int64_t>(length));
}

// The sum wraps modulo 2^64, and a negative length puts the end before the start: Start 100 with
// Length -20 gives 80.
std::uint64_t RangeEnd(const Range& R) { return R.Start + static_cast<std::uint64_t>(R.Length); }

bool RangeNotEmpty(const Range& R) { return R.Length > 0; }

void CheckNotEmpty(const Range& R) { CheckOrRaise(RangeNotEmpty(R)); }

bool RangeContains(const Range& Outer, const Range& Inner) {
  // A one-byte Inner at the all-ones start would wrap to an end of 0 and pass the end comparison
  // below.
  if (Outer.Start == InvalidRangeStart || Inner.Start == InvalidRangeStart) return false;
  return Outer.Start <= Inner.Start && RangeEnd(Inner) <= RangeEnd(Outer);
}

bool RangesOverlap(const Range& A, const Range& B) {
  // Ends are exclusive, so ranges that only touch do not overlap: with A covering 0 to 10 and B
  // starting at 10, 10 < 10 fails.
  return RangeNotEmpty(A) && RangeNotEmpty(B) && B.Start < RangeEnd(A) && A.Start < RangeEnd(B);
}

Range RangeIntersect(const Range& A, const Range& B) {
  if (!RangesOverlap(A, B)) return EmptyRange();
  // The overlap test keeps the lower end above the higher start, so the bounds are never reversed.
  // Start 0 Length 10 and Start 6 Length 10 give Start 6 Length 4.
  return RangeFromBounds(std::max(A.Start, B.Start), std::min(RangeEnd(A), RangeEnd(B)));
}

void RangeSkip(Range& R, std::int64_t N) {
  // A negative N passes here and moves the start back: Start 100, Length 20 and N -5 become 95 and
  // 25. The overflow test refuses a length too large to hold, and R is written only after both
  // tests.
  CheckOrRaise(N <= R.Length);
  std::int64_t length = 0;
  CheckOrRaise(!__builtin_sub_overflow(R.Length, N, &length));
  R.Start += static_cast<std::uint64_t>(N);
  R.Length = length;
}

MemoryBlock MakeBlock(const void* Data, std::int64_t Size) { return MakeRange(AddressOf(Data), Size); }

MemoryBlock BlockFromBounds(const void* First, const void* Limit) {
  return RangeFromBounds(AddressOf(First), AddressOf(Limit));
}

std::uint8_t* BlockEnd(const MemoryBlock& B) {
  return reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(RangeEnd(B)));
}

MemoryBlock AllocBlock(std::int64_t Size) {
  CheckOrRaise(Size >= 0);
  if (Size == 0) return MakeBlock(nullptr, 0);
  return MakeBlock(new std::uint8_t[static_cast<std::size_t>(Size)], Size);
}

void FreeBlock(MemoryBlock& B) {
  if (B.Data() != nullptr && B.Length != 0) delete[] B.Data();
  // Clearing B makes a second call on the same variable do nothing; copies of the block still hold
  // the old address.
  B = MakeBlock(nullptr, 0);
}

}  // namespace ondrix::stream
