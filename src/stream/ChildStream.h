// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window of another stream (the parent, borrowed; it must outlive the child).
// Positions run from 0 at the window's first byte to its length. Every Read
// and Write seeks the parent first, so several children may share a parent
// and the parent's own position means nothing between calls. Reads stop at the
// window's end; writes run past it and grow the window. The window position
// moves before the parent is asked: a parent that fails or delivers less does
// not move it back. Seek stays inside the window and leaves the parent alone.

#include "stream/Cursor.h"
#include "stream/Stream.h"

namespace ondrix::stream {

class ChildStream : public Stream {
 public:
  std::string ClassName() const override { return "TDSChildStream"; }
  // Window: byte offsets in Parent; the position starts at 0.
  ChildStream(Stream& Parent, const Range& Window);

  std::int64_t GetPosition() override;
  // Raises LibraryError for a block of negative length.
  std::int64_t Read(const MemoryBlock& Block) override;
  std::int64_t Write(const MemoryBlock& Block) override;
  bool Seek(const SeekRequest& S) override;

  const Cursor& cursor() const { return fCursor; }

 private:
  bool SeekParent(std::uint64_t Offset);

  Stream& fParent;
  Cursor fCursor;
};

}  // namespace ondrix::stream
