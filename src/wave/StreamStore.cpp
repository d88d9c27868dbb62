// SPDX-License-Identifier: GPL-3.0-or-later
#include "wave/StreamStore.h"

namespace ondrix::wave {

// The offset moves by the bytes the stream took or gave, not by Count: 100 asked and 40 read adds
// 40. A failure (-1) leaves it alone.
std::int64_t StreamStore::Read(void* Buffer, std::int64_t Count) {
  const std::int64_t Result = fIOStream.Read(stream::MakeBlock(Buffer, Count));
  if (Result != -1) lDiskOffset += Result;
  return Result;
}

std::int64_t StreamStore::Write(const void* Buffer, std::int64_t Count) {
  const std::int64_t Result = fIOStream.Write(stream::MakeBlock(Buffer, Count));
  if (Result != -1) lDiskOffset += Result;
  return Result;
}

std::int64_t StreamStore::Seek(std::int64_t Offset, StoreOrigin Origin) {
  switch (Origin) {
    case StoreOrigin::Set:
      if (!fIOStream.Seek(stream::SeekFromBeginning(Offset))) return -1;
      return lDiskOffset = Offset;
    case StoreOrigin::Current:
      if (!fIOStream.Seek(stream::SeekFromCurrent(Offset))) return -1;
      // Reckoned from the tracked offset, so a stream that cannot tell its position still gets an
      // answer here.
      return lDiskOffset += Offset;
    case StoreOrigin::End: {
      if (!fIOStream.Seek(stream::SeekFromEnd(Offset))) return -1;
      // An offset from the end gives no absolute position, so the stream is asked for it.
      const std::int64_t Position = fIOStream.GetPosition();
      if (Position < 0) return -1;
      return lDiskOffset = Position;
    }
  }
  return 0;
}

}  // namespace ondrix::wave
