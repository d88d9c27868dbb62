// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/ChildStream.h"

#include <limits>

#include "stream/LibraryError.h"

namespace ondrix::stream {

// Translates window positions into parent offsets through a Cursor, which does the bounds and
// position arithmetic. A transfer notes the absolute offset, advances the cursor, seeks the parent
// to that offset and then hands the bytes over. Seek and GetPosition touch only the cursor.
ChildStream::ChildStream(Stream& Parent, const Range& Window) : fParent(Parent), fCursor(MakeCursor(Window)) {}

std::int64_t ChildStream::GetPosition() { return fCursor.Pos; }

bool ChildStream::SeekParent(std::uint64_t Offset) {
  // Seek requests carry signed offsets; a larger value would turn negative in the cast.
  if (Offset > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
  return fParent.Seek(SeekFromBeginning(static_cast<std::int64_t>(Offset)));
}

std::int64_t ChildStream::Read(const MemoryBlock& Block) {
  // A negative length would count as "everything left" and overrun the block.
  CheckOrRaise(Block.Length >= 0);
  // Taken before CursorTake moves the position; afterwards it would point behind the bytes wanted.
  const std::uint64_t offset = CursorAbsolute(fCursor);
  const std::int64_t count = CursorTake(fCursor, Block.Length);
  if (count == 0) return 0;
  if (!SeekParent(offset)) return -1;
  return fParent.Read(MakeBlock(Block.Data(), count));
}

std::int64_t ChildStream::Write(const MemoryBlock& Block) {
  if (Block.Length == 0) return 0;
  const std::uint64_t offset = CursorAbsolute(fCursor);
  CursorExtend(fCursor, Block.Length);
  if (!SeekParent(offset)) return -1;
  return fParent.Write(Block);
}

bool ChildStream::Seek(const SeekRequest& S) { return CursorSeek(fCursor, S); }

}  // namespace ondrix::stream
