// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/Cursor.h"

#include "stream/LibraryError.h"

namespace ondrix::stream {

namespace {

// Runs the invariant test on entry and again on exit of an operation.
template <class Operation>
auto Checked(Cursor& Cur, Operation Op) {
  // The entry test runs before Op can change anything; when Op itself raises, the exit test is
  // skipped.
  CheckCursor(Cur);
  auto result = Op();
  CheckCursor(Cur);
  return result;
}

}  // namespace

Cursor MakeCursor(const Range& R) { return MakeCursorAt(R, 0); }

Cursor MakeCursorAt(const Range& R, std::int64_t P) {
  // The values follow the field order of Cursor, Length before Start.
  Cursor cur{R.Length, R.Start, P};
  CheckCursor(cur);
  return cur;
}

std::uint64_t CursorAbsolute(const Cursor& Cur) { return Cur.Start + static_cast<std::uint64_t>(Cur.Pos); }

bool CursorValid(const Cursor& Cur) {
  // For a non-negative Length one unsigned comparison covers both bounds: with Length 10, a Pos of
  // -1 becomes a huge number and fails, while 10 passes.
  return static_cast<std::uint64_t>(Cur.Pos) <= static_cast<std::uint64_t>(Cur.Length);
}

void CheckCursor(const Cursor& Cur) { CheckOrRaise(CursorValid(Cur)); }

bool CursorSetFromBeginning(Cursor& Cur, std::int64_t N) {
  return Checked(Cur, [&] {
    if (N < 0 || N > Cur.Length) return false;
    Cur.Pos = N;
    return true;
  });
}

bool CursorSetFromEnd(Cursor& Cur, std::int64_t N) {
  return Checked(Cur, [&] {
    // -N > Length, written so that neither side can overflow.
    if (N > 0 || (Cur.Length >= 0 && N < -Cur.Length) || Cur.Length < 0) return false;
    // N is zero or negative here: Length 10 and N -3 give position 7.
    Cur.Pos = Cur.Length + N;
    return true;
  });
}

bool CursorMove(Cursor& Cur, std::int64_t N) {
  return Checked(Cur, [&] {
    std::int64_t target = 0;
    if (__builtin_add_overflow(Cur.Pos, N, &target)) return false;
    // Only the bound in the direction of travel needs a test, since the entry check has already
    // accepted Pos.
    if (N >= 0 ? target > Cur.Length : target < 0) return false;
    Cur.Pos = target;
    return true;
  });
}

bool CursorSeek(Cursor& Cur, const SeekRequest& S) {
  switch (S.Origin) {
    case dsFromBeginning:
      return CursorSetFromBeginning(Cur, S.Offset);
    case dsFromEnd:
      return CursorSetFromEnd(Cur, S.Offset);
    case dsFromCurrent:
      return CursorMove(Cur, S.Offset);
  }
  // Reached only when Origin holds none of the three values; the call does not return.
  RaiseLibraryError();
}

std::int64_t CursorTake(Cursor& Cur, std::int64_t N) {
  return Checked(Cur, [&] {
    // With Length 10 and Pos 7, rest is 3: an N of 5 takes 3, an N of 2 takes 2, and an N of -1,
    // huge when unsigned, takes 3.
    const std::uint64_t rest = static_cast<std::uint64_t>(Cur.Length) - static_cast<std::uint64_t>(Cur.Pos);
    const std::int64_t taken = static_cast<std::uint64_t>(N) < rest ? N : static_cast<std::int64_t>(rest);
    CheckOrRaise(CursorMove(Cur, taken));
    return taken;
  });
}

void CursorExtend(Cursor& Cur, std::int64_t N) {
  Checked(Cur, [&] {
    std::int64_t target = 0;
    // A position past the largest length cannot be represented: refused.
    CheckOrRaise(!__builtin_add_overflow(Cur.Pos, N, &target));
    // With Length 10 and Pos 8, an N of 5 sets both to 13, while an N of 1 moves only Pos. Without
    // the growth the exit test would raise.
    if (target > Cur.Length) Cur.Length = target;
    Cur.Pos = target;
    // Checked stores what the lambda returns, so it must yield some value; nobody reads this one.
    return 0;
  });
}

}  // namespace ondrix::stream
