// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/StreamOverBytes.h"

#include "stream/LibraryError.h"

namespace ondrix::stream {

StreamOverBytes::StreamOverBytes(ByteStream& Target) : fTarget(&Target) {}

// fOwned is declared before fTarget and so is initialised first; swapping the two members would
// make get() read a pointer that is not yet set.
StreamOverBytes::StreamOverBytes(std::unique_ptr<ByteStream> Target)
    : fOwned(std::move(Target)), fTarget(fOwned.get()) {
  CheckOrRaise(fTarget != nullptr);
}

std::int64_t StreamOverBytes::GetPosition() { return fTarget->Position(); }

std::int64_t StreamOverBytes::Read(const MemoryBlock& Block) { return fTarget->Read(Block.Data(), Block.Length); }

std::int64_t StreamOverBytes::Write(const MemoryBlock& Block) { return fTarget->Write(Block.Data(), Block.Length); }

bool StreamOverBytes::Seek(const SeekRequest& S) {
  // Origins are matched by name because the two enumerations number them differently. A result of
  // 0 is a successful seek to the start, hence >= 0.
  switch (S.Origin) {
    case dsFromBeginning:
      return fTarget->Seek(S.Offset, soBeginning) >= 0;
    case dsFromEnd:
      return fTarget->Seek(S.Offset, soEnd) >= 0;
    case dsFromCurrent:
      return fTarget->Seek(S.Offset, soCurrent) >= 0;
  }
  // Reached only for an Origin outside the three, before the target has been touched.
  RaiseLibraryError();
}

}  // namespace ondrix::stream
