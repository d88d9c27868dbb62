// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A ByteStream over bytes in memory that it owns. Writing past the end grows the
// data (a gap left by a seek past the end is filled with zero bytes); reading
// at or past the end gives 0. Seeking to a negative position fails (-1).

#include <cstdint>
#include <vector>

#include "stream/ByteStream.h"

namespace ondrix::stream {

class MemoryByteStream : public ByteStream {
 public:
  MemoryByteStream() = default;
  explicit MemoryByteStream(std::vector<std::uint8_t> Bytes);

  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, ByteSeekOrigin Origin) override;

  const std::vector<std::uint8_t>& Bytes() const { return fBytes; }
  std::vector<std::uint8_t>& Bytes() { return fBytes; }

 private:
  std::vector<std::uint8_t> fBytes;
  std::int64_t fPosition = 0;
};

}  // namespace ondrix::stream
