// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A cursor: a window (as a Range) with a current position relative to its
// start, the heart of a child stream. Invariant: Pos is not above Length,
// compared unsigned (so a negative Pos breaks it); Pos == Length stands at the
// end. Setters that answer false leave Pos unchanged; raising operations raise
// LibraryError with an empty message, on entry before any change. A plain value,
// used by one thread at a time.

#include <cstdint>

#include "stream/Range.h"
#include "stream/SeekRequest.h"

namespace ondrix::stream {

struct Cursor {
  std::int64_t Length = 0;
  std::uint64_t Start = 0;
  std::int64_t Pos = 0;
};

Cursor MakeCursor(const Range& R);
// Raises when P is not a valid position in R.
Cursor MakeCursorAt(const Range& R, std::int64_t P);
// Start + Pos, unsigned: the current position as an offset of the parent.
std::uint64_t CursorAbsolute(const Cursor& Cur);
bool CursorValid(const Cursor& Cur);
void CheckCursor(const Cursor& Cur);
// Pos = N when 0 <= N <= Length.
bool CursorSetFromBeginning(Cursor& Cur, std::int64_t N);
// Pos = Length + N when -Length <= N <= 0.
bool CursorSetFromEnd(Cursor& Cur, std::int64_t N);
// Pos += N when the result stays within 0..Length.
bool CursorMove(Cursor& Cur, std::int64_t N);
// The three setters by S's origin; an invalid origin raises.
bool CursorSeek(Cursor& Cur, const SeekRequest& S);
// Advances by the smaller of N and what is left (a negative N counts as very
// large) and returns that count.
std::int64_t CursorTake(Cursor& Cur, std::int64_t N);
// Advances by N, growing the window when Pos + N passes its end.
void CursorExtend(Cursor& Cur, std::int64_t N);

}  // namespace ondrix::stream
