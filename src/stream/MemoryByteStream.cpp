// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/MemoryByteStream.h"

#include <algorithm>

#include "stream/LibraryError.h"
#include "stream/Memory.h"

namespace ondrix::stream {

// Keeps a byte vector and one position that Read and Write share, both advancing it by the bytes
// moved. Seek may place it past the end, and the other two cope with that.
MemoryByteStream::MemoryByteStream(std::vector<std::uint8_t> Bytes) : fBytes(std::move(Bytes)) {}

std::int64_t MemoryByteStream::Read(void* Buffer, std::int64_t Count) {
  if (Count < 0) return -1;
  const std::int64_t size = static_cast<std::int64_t>(fBytes.size());
  // With 10 bytes and position 8, a Count of 5 gives 2; at position 12 the difference is -2 and
  // gives 0.
  const std::int64_t n = std::clamp<std::int64_t>(size - fPosition, 0, Count);
  Memory::Copy(fBytes.data() + fPosition, Buffer, n);
  fPosition += n;
  return n;
}

std::int64_t MemoryByteStream::Write(const void* Buffer, std::int64_t Count) {
  if (Count < 0) return -1;
  // An empty write past the end therefore does not grow the data.
  if (Count == 0) return 0;
  const std::int64_t end = fPosition + Count;
  // With 4 bytes, position 6 and Count 2, the size becomes 8 and bytes 4 and 5 are zero.
  if (end > static_cast<std::int64_t>(fBytes.size())) fBytes.resize(static_cast<std::size_t>(end), 0);
  Memory::Copy(Buffer, fBytes.data() + fPosition, Count);
  fPosition = end;
  return Count;
}

std::int64_t MemoryByteStream::Seek(std::int64_t Offset, ByteSeekOrigin Origin) {
  std::int64_t base = 0;
  switch (Origin) {
    case soBeginning:
      base = 0;
      break;
    case soCurrent:
      base = fPosition;
      break;
    case soEnd:
      base = static_cast<std::int64_t>(fBytes.size());
      break;
    default:
      RaiseLibraryError();
  }
  std::int64_t target = 0;
  if (__builtin_add_overflow(base, Offset, &target) || target < 0) return -1;
  fPosition = target;
  return fPosition;
}

}  // namespace ondrix::stream
