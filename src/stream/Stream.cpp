// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/Stream.h"

#include "stream/BytesOverStream.h"
#include "stream/LibraryError.h"

namespace ondrix::stream {

Stream::Stream() = default;

// Defined here because deleting fAdapter needs the full BytesOverStream type, which the header
// only declares.
Stream::~Stream() = default;

std::int64_t Stream::GetPosition() { return -1; }

StreamFormat* Stream::GetFormat() { return nullptr; }

void Stream::SetFormat(const StreamFormat*) { RaiseLibraryError(ClassName() + "Can't set a format in TDSStream"); }

std::int64_t Stream::Read(const MemoryBlock&) { return -1; }

std::int64_t Stream::Write(const MemoryBlock&) { return -1; }

bool Stream::Seek(const SeekRequest&) { return false; }

std::int64_t Stream::GetSize() {
  const std::int64_t position = GetPosition();
  if (position == -1) return -1;
  if (!Seek(SeekFromEnd(0))) {
    // The failed seek may still have moved the position, so the saved one is restored; the answer
    // is -1 whether or not that works.
    Seek(SeekFromBeginning(position));
    return -1;
  }
  const std::int64_t size = GetPosition();
  // At position 40 of 100 bytes this returns 100 and leaves the position at 40.
  return Seek(SeekFromBeginning(position)) ? size : -1;
}

ByteStream& Stream::AsStream() {
  if (!fAdapter) fAdapter = std::make_unique<BytesOverStream>(*this);
  return *fAdapter;
}

}  // namespace ondrix::stream
