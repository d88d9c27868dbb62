// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ondrix's general-purpose byte stream: counted reads and writes at a current
// position, and a seek. Code that loads or saves records (the wave formats)
// takes a ByteStream; Stream::AsStream presents any library stream as one, and
// MemoryByteStream and FileByteStream are the two concrete ones.
//
// Read and Write return the number of bytes moved (fewer only at the end of
// the data, or after a failure) or -1 when nothing could be moved because the
// stream failed. Seek returns the new position, or -1 when the stream cannot
// seek there. Origins other than the three raise LibraryError. One thread at a time.

#include <cstdint>

namespace ondrix::stream {

// The general-purpose order: 1 is from the current position, 2 from the end.
enum ByteSeekOrigin : std::uint8_t {
  soBeginning = 0,
  soCurrent = 1,
  soEnd = 2,
};

class ByteStream {
 public:
  ByteStream() = default;
  virtual ~ByteStream() = default;
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;

  virtual std::int64_t Read(void* Buffer, std::int64_t Count) = 0;
  virtual std::int64_t Write(const void* Buffer, std::int64_t Count) = 0;
  virtual std::int64_t Seek(std::int64_t Offset, ByteSeekOrigin Origin) = 0;

  // The current position, or -1.
  std::int64_t Position();
  // The size, found by seeking to the end and back; -1 when either fails.
  std::int64_t Size();
  // True when exactly Count bytes were read or written.
  bool ReadBuffer(void* Buffer, std::int64_t Count);
  bool WriteBuffer(const void* Buffer, std::int64_t Count);
};

}  // namespace ondrix::stream
