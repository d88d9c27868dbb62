// SPDX-License-Identifier: GPL-3.0-or-later
// Ranges, memory blocks and cursors: the guards, the unsigned edges and the
// invariant of the cursor.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "stream/Cursor.h"
#include "stream/LibraryError.h"
#include "stream/Memory.h"
#include "stream/OwnedBlock.h"
#include "stream/Range.h"

using namespace ondrix::stream;

namespace {

// These tests fix the behaviour of address ranges, memory blocks and cursors at their edges. A
// range is a start plus a signed length, so its end is exclusive, and a length of zero or less
// counts as empty. A cursor adds a position to such a window and must keep it between 0 and the
// length, both included. Two kinds of refusal run through the tests: setters and seeks answer
// false, while broken arguments raise LibraryError. After most refusals the object is compared
// with its earlier state, because callers may go on using it.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Negative lengths go through unchanged, which the tests need to show that such ranges count as
// empty.
Range R(std::uint64_t Start, std::int64_t Length) { return MakeRange(Start, Length); }

void ExpectRange(const Range& Actual, std::uint64_t Start, std::int64_t Length) {
  EXPECT_EQ(Actual.Start, Start);
  EXPECT_EQ(Actual.Length, Length);
}

}  // namespace

TEST(Range, FromBoundsAndEnd) {
  ExpectRange(RangeFromBounds(5, 5), 5, 0);
  ExpectRange(RangeFromBounds(100, 110), 100, 10);
  EXPECT_THROW(RangeFromBounds(6, 5), LibraryError);
  // A span too wide for the signed length is refused, not wrapped negative.
  EXPECT_THROW(RangeFromBounds(0, ~std::uint64_t(0)), LibraryError);
  EXPECT_EQ(RangeEnd(R(100, 10)), 110u);
  // The end is computed unsigned and wraps.
  EXPECT_EQ(RangeEnd(R(~std::uint64_t(0), 1)), 0u);
  ExpectRange(EmptyRange(), 0, 0);
}

TEST(Range, NotEmpty) {
  EXPECT_TRUE(RangeNotEmpty(R(0, 1)));
  EXPECT_FALSE(RangeNotEmpty(R(7, 0)));
  EXPECT_FALSE(RangeNotEmpty(R(7, -1)));
  EXPECT_NO_THROW(CheckNotEmpty(R(0, 1)));
  EXPECT_THROW(CheckNotEmpty(R(0, -1)), LibraryError);
}

TEST(Range, Contains) {
  // Covers 100 to 109, with 110 as the exclusive end. An empty inner range may sit on that end but
  // not at 111. Likewise 105 with length 5 ends at 110 and fits, while length 6 ends at 111 and
  // does not.
  const Range outer = R(100, 10);
  struct Case {
    Range Inner;
    bool Contained;
  };
  const Case cases[] = {
      {R(100, 10), true}, {R(100, 0), true}, {R(110, 0), true},
      {R(111, 0), false}, {R(99, 0), false}, {R(105, 5), true},
      {R(105, 6), false}, {R(99, 2), false}, {R(InvalidRangeStart, 0), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RangeContains(outer, c.Inner), c.Contained)
        << "inner at " << c.Inner.Start << " length " << c.Inner.Length;
  // An outer range with the invalid start contains nothing, not even an empty range at the same
  // start.
  EXPECT_FALSE(RangeContains(R(InvalidRangeStart, 10), R(InvalidRangeStart, 0)));
  EXPECT_FALSE(RangeContains(R(InvalidRangeStart, 0), R(InvalidRangeStart, 0)));
}

TEST(Range, OverlapAndIntersect) {
  struct Case {
    Range A, B;
    bool Overlap;
    Range Common;
  };
  // The fifth row shares a single byte: 100 to 109 meets 109 to 118 at 109. In the last row the
  // first range ends at 105, so 100 to 104 remain, five bytes.
  const Case cases[] = {
      {R(100, 10), R(110, 10), false, EmptyRange()},  // adjacent
      {R(110, 10), R(100, 10), false, EmptyRange()},
      {R(100, 10), R(105, 0), false, EmptyRange()},  // empty overlaps nothing
      {R(100, 10), R(105, -3), false, EmptyRange()},
      {R(100, 10), R(109, 10), true, R(109, 1)},
      {R(100, 10), R(90, 30), true, R(100, 10)},
      {R(100, 10), R(102, 3), true, R(102, 3)},
      {R(90, 15), R(100, 10), true, R(100, 5)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RangesOverlap(c.A, c.B), c.Overlap) << c.A.Start << "/" << c.B.Start;
    // Also called for pairs that do not overlap. The answer must then be the plain empty range at
    // 0, not an empty range at the point where the two touch.
    const Range common = RangeIntersect(c.A, c.B);
    ExpectRange(common, c.Common.Start, c.Common.Length);
  }
}

TEST(Range, Skip) {
  Range r = R(100, 10);
  // Skipping the whole length is allowed and leaves an empty range at the old end, 110.
  RangeSkip(r, 10);
  ExpectRange(r, 110, 0);

  r = R(100, 10);
  EXPECT_THROW(RangeSkip(r, 11), LibraryError);
  // A refused skip must not have moved the start already.
  ExpectRange(r, 100, 10);

  RangeSkip(r, 4);
  ExpectRange(r, 104, 6);
  // A negative count takes bytes back in front.
  RangeSkip(r, -4);
  ExpectRange(r, 100, 10);
  // The new length would be 10 minus kMin, which does not fit in 64 signed bits, so the skip has
  // to be refused before the arithmetic wraps.
  EXPECT_THROW(RangeSkip(r, kMin), LibraryError);
  ExpectRange(r, 100, 10);
}

TEST(MemoryBlock, TwinsOfRanges) {
  std::uint8_t bytes[16] = {};
  // The second pointer is one past the last byte, so the size is the plain difference, 16.
  const MemoryBlock block = BlockFromBounds(bytes, bytes + 16);
  EXPECT_EQ(block.Data(), bytes);
  EXPECT_EQ(block.Size(), 16);
  EXPECT_EQ(BlockEnd(block), bytes + 16);
  EXPECT_THROW(BlockFromBounds(bytes + 1, bytes), LibraryError);
  const MemoryBlock made = MakeBlock(bytes + 3, 5);
  EXPECT_EQ(made.Data(), bytes + 3);
  EXPECT_EQ(made.Length, 5);
}

TEST(MemoryBlock, AllocAndFree) {
  MemoryBlock none = AllocBlock(0);
  EXPECT_EQ(none.Data(), nullptr);
  EXPECT_EQ(none.Size(), 0);
  // A block of size 0 holds a null pointer, and freeing it has to be harmless.
  FreeBlock(none);
  EXPECT_EQ(none.Data(), nullptr);
  EXPECT_EQ(none.Size(), 0);

  MemoryBlock block = AllocBlock(4096);
  ASSERT_NE(block.Data(), nullptr);
  EXPECT_EQ(block.Size(), 4096);
  Memory::Zero(block.Data(), block.Size());
  // Index 4095 is the last byte of the block, so this write shows that the full size is usable.
  block.Data()[4095] = 7;
  FreeBlock(block);
  // FreeBlock also resets the caller's block, which leaves no stale pointer or size behind.
  EXPECT_EQ(block.Data(), nullptr);
  EXPECT_EQ(block.Size(), 0);

  EXPECT_THROW(AllocBlock(-1), LibraryError);
}

TEST(MemoryBlock, ChunkOwnsItsBlock) {
  auto chunk = OwnedBlock::Allocate(100);
  ASSERT_NE(chunk->fBlock.Data(), nullptr);
  EXPECT_EQ(chunk->fBlock.Size(), 100);
  Memory::Zero(chunk->fBlock.Data(), 100);
  auto empty = OwnedBlock::Allocate(0);
  EXPECT_EQ(empty->fBlock.Data(), nullptr);
  // Freed by the destructors; the leak checker of the sanitizer build watches.
}

TEST(Memory, CopyMoveZero) {
  std::vector<std::uint8_t> bytes{1, 2, 3, 4, 5, 6, 7, 8};
  // The source comes first and the destination second, the reverse of memmove. Six bytes go down
  // by two places, and the last two, 7 and 8, keep their old values.
  Memory::Move(bytes.data() + 2, bytes.data(), 6);  // overlapping, down
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{3, 4, 5, 6, 7, 8, 7, 8}));
  // A simple copy from the front would overwrite each byte before reading it and fill the vector
  // with 3. The move has to behave as if it went through a buffer.
  Memory::Move(bytes.data(), bytes.data() + 1, 7);  // overlapping, up
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{3, 3, 4, 5, 6, 7, 8, 7}));
  std::uint8_t dest[3] = {};
  Memory::Copy(bytes.data(), dest, 3);
  EXPECT_EQ(dest[2], 4);
  // Clears indexes 1 and 2 only; the neighbours at 0 and 3 are checked for spill.
  Memory::Zero(bytes.data() + 1, 2);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 0);
  EXPECT_EQ(bytes[3], 5);
  Memory::Copy(nullptr, nullptr, 0);  // nothing to copy, nothing touched
}

TEST(Seek, Requests) {
  EXPECT_EQ(SeekFromBeginning(7).Origin, dsFromBeginning);
  // The origins are compared as plain numbers here, so renumbering the enum breaks this test.
  EXPECT_EQ(SeekFromEnd(-7).Origin, 1);
  EXPECT_EQ(SeekFromCurrent(3).Origin, 2);
  EXPECT_EQ(SeekFromEnd(-7).Offset, -7);
}

namespace {

// The window starts at 1000 so that a relative position cannot be mistaken for an absolute one.
// Pos is relative, and a value outside 0 to Length raises.
Cursor cursor(std::int64_t Length, std::int64_t Pos) { return MakeCursorAt(MakeRange(1000, Length), Pos); }

enum class Op { SetFromBeginning, SetFromEnd, Move };

// One call on a window of 100 bytes. Where Answer is false, PosAfter repeats Pos, because a
// refused setter must not move the cursor.
struct SetterCase {
  Op Operation;
  std::int64_t Pos;
  std::int64_t N;
  bool Answer;
  std::int64_t PosAfter;
};

}  // namespace

TEST(Cursor, MakeAndValidate) {
  const Cursor c = MakeCursor(MakeRange(1000, 100));
  EXPECT_EQ(c.Pos, 0);
  EXPECT_EQ(CursorAbsolute(cursor(100, 30)), 1030u);
  // The position just behind the last byte is valid; it is where a fully read window ends up.
  EXPECT_NO_THROW(cursor(100, 100));
  EXPECT_THROW(cursor(100, 101), LibraryError);
  EXPECT_THROW(cursor(100, -1), LibraryError);
  // Brace initialization builds a broken cursor without raising, so the checks themselves can be
  // tried on it.
  EXPECT_FALSE(CursorValid(Cursor{100, 0, -1}));
  EXPECT_THROW(CheckCursor(Cursor{100, 0, 101}), LibraryError);
}

TEST(Cursor, Setters) {
  // SetFromEnd adds N to the length: 100 - 100 gives 0, while 100 - 101 gives -1 and is refused.
  // The rows with kMin and kMax check that a sum too large or too small is refused and does not
  // wrap into the window.
  const SetterCase cases[] = {
      {Op::SetFromEnd, 50, 0, true, 100},
      {Op::SetFromEnd, 50, 1, false, 50},
      {Op::SetFromEnd, 50, -100, true, 0},
      {Op::SetFromEnd, 50, -101, false, 50},
      {Op::SetFromEnd, 50, kMin, false, 50},
      {Op::SetFromBeginning, 50, 100, true, 100},
      {Op::SetFromBeginning, 50, 101, false, 50},
      {Op::SetFromBeginning, 50, -1, false, 50},
      {Op::SetFromBeginning, 50, 0, true, 0},
      {Op::Move, 0, -1, false, 0},
      {Op::Move, 10, -10, true, 0},
      {Op::Move, 90, 10, true, 100},
      {Op::Move, 90, 11, false, 90},
      {Op::Move, 90, kMax, false, 90},
      {Op::Move, 90, kMin, false, 90},
  };
  for (const SetterCase& c : cases) {
    Cursor cur = cursor(100, c.Pos);
    bool answer = false;
    switch (c.Operation) {
      case Op::SetFromBeginning:
        answer = CursorSetFromBeginning(cur, c.N);
        break;
      case Op::SetFromEnd:
        answer = CursorSetFromEnd(cur, c.N);
        break;
      case Op::Move:
        answer = CursorMove(cur, c.N);
        break;
    }
    EXPECT_EQ(answer, c.Answer) << "op " << int(c.Operation) << " pos " << c.Pos << " n " << c.N;
    EXPECT_EQ(cur.Pos, c.PosAfter) << "op " << int(c.Operation) << " pos " << c.Pos << " n " << c.N;
    EXPECT_EQ(cur.Length, 100);
  }
}

TEST(Cursor, SeekByOrigin) {
  Cursor cur = cursor(100, 50);
  EXPECT_TRUE(CursorSeek(cur, SeekFromEnd(-10)));
  EXPECT_EQ(cur.Pos, 90);
  EXPECT_TRUE(CursorSeek(cur, SeekFromCurrent(-80)));
  EXPECT_EQ(cur.Pos, 10);
  EXPECT_TRUE(CursorSeek(cur, SeekFromBeginning(70)));
  EXPECT_EQ(cur.Pos, 70);
  EXPECT_FALSE(CursorSeek(cur, SeekFromBeginning(101)));
  EXPECT_EQ(cur.Pos, 70);
  // An offset outside the window is answered with false, but an unknown origin raises. Both leave
  // the position at 70.
  EXPECT_THROW(CursorSeek(cur, SeekRequest{0, static_cast<SeekOrigin>(3)}), LibraryError);
  EXPECT_EQ(cur.Pos, 70);
}

TEST(Cursor, Take) {
  struct Case {
    std::int64_t Pos, N, Taken, PosAfter;
  };
  // Take hands out at most what is left. From 80 in a window of 100, a request for 50 gets 20 and
  // the cursor stops at 100.
  const Case cases[] = {
      {80, 50, 20, 100},    {100, 50, 0, 100}, {0, 100, 100, 100},
      {10, 5, 15 - 10, 15}, {80, -1, 20, 100},  // a negative count counts as very large
      {80, 0, 0, 80},
  };
  for (const Case& c : cases) {
    Cursor cur = cursor(100, c.Pos);
    EXPECT_EQ(CursorTake(cur, c.N), c.Taken) << c.Pos << " " << c.N;
    EXPECT_EQ(cur.Pos, c.PosAfter) << c.Pos << " " << c.N;
  }
  Cursor broken{100, 0, 101};
  // The invariant is checked on entry as well, so a position already past the length raises
  // instead of yielding a negative count.
  EXPECT_THROW(CursorTake(broken, 1), LibraryError);
}

TEST(Cursor, Extend) {
  Cursor cur = cursor(100, 90);
  // 90 + 30 is 120, past the old length of 100, so the window grows to 120 along with the
  // position.
  CursorExtend(cur, 30);
  EXPECT_EQ(cur.Length, 120);
  EXPECT_EQ(cur.Pos, 120);

  cur = cursor(100, 10);
  // 10 + 20 stays inside the window, so only the position moves.
  CursorExtend(cur, 20);
  EXPECT_EQ(cur.Length, 100);
  EXPECT_EQ(cur.Pos, 30);

  // Beyond 4 GiB: windows and positions are 64-bit.
  cur = cursor(0, 0);
  CursorExtend(cur, std::int64_t(5) << 30);
  EXPECT_EQ(cur.Length, std::int64_t(5) << 30);

  // Taking Pos below 0 breaks the invariant: the exit check raises.
  cur = cursor(100, 10);
  EXPECT_THROW(CursorExtend(cur, -20), LibraryError);

  cur = cursor(100, 10);
  // 10 plus kMax would overflow. This must be noticed before anything is stored, hence the checks
  // that position and length are unchanged.
  EXPECT_THROW(CursorExtend(cur, kMax), LibraryError);
  EXPECT_EQ(cur.Pos, 10);
  EXPECT_EQ(cur.Length, 100);
}
