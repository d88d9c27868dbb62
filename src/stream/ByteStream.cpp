// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/ByteStream.h"

namespace ondrix::stream {

std::int64_t ByteStream::Position() { return Seek(0, soCurrent); }

std::int64_t ByteStream::Size() {
  const std::int64_t position = Position();
  // Stops before moving, since without a known position there would be no way back.
  if (position < 0) return -1;
  const std::int64_t size = Seek(0, soEnd);
  // A failed seek to the end leaves size at -1, which is returned once the position is restored.
  if (Seek(position, soBeginning) != position) return -1;
  return size;
}

bool ByteStream::ReadBuffer(void* Buffer, std::int64_t Count) { return Read(Buffer, Count) == Count; }

bool ByteStream::WriteBuffer(const void* Buffer, std::int64_t Count) { return Write(Buffer, Count) == Count; }

}  // namespace ondrix::stream
