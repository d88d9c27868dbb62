// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/BytesOverStream.h"

#include "stream/LibraryError.h"
#include "stream/Stream.h"

namespace ondrix::stream {

BytesOverStream::BytesOverStream(Stream& Target) : fTarget(Target) {}

std::int64_t BytesOverStream::Read(void* Buffer, std::int64_t Count) { return fTarget.Read(MakeBlock(Buffer, Count)); }

std::int64_t BytesOverStream::Write(const void* Buffer, std::int64_t Count) {
  return fTarget.Write(MakeBlock(Buffer, Count));
}

std::int64_t BytesOverStream::Seek(std::int64_t Offset, ByteSeekOrigin Origin) {
  SeekRequest request;
  // Origins are matched by name, not cast, because the library orders its own differently.
  switch (Origin) {
    case soBeginning:
      request = SeekFromBeginning(Offset);
      break;
    case soCurrent:
      request = SeekFromCurrent(Offset);
      break;
    case soEnd:
      request = SeekFromEnd(Offset);
      break;
    // An enum variable can hold another value, such as a cast 3, for which no request would have
    // been built.
    default:
      RaiseLibraryError();
  }
  // The target's Seek only reports success, so the new position is asked for separately.
  return fTarget.Seek(request) ? fTarget.GetPosition() : -1;
}

}  // namespace ondrix::stream
