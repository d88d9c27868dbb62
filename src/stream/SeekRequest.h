// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A seek request for Stream::Seek. The origins are the library's own order
// (from the end is 1, from the current position 2), the reverse of ByteStream's.

#include <cstdint>

namespace ondrix::stream {

enum SeekOrigin : std::uint8_t {
  dsFromBeginning = 0,
  dsFromEnd = 1,
  dsFromCurrent = 2,
};

struct SeekRequest {
  std::int64_t Offset = 0;
  SeekOrigin Origin = dsFromBeginning;  // any value other than the three is invalid
};

SeekRequest SeekFromBeginning(std::int64_t Offset);
SeekRequest SeekFromEnd(std::int64_t Offset);
SeekRequest SeekFromCurrent(std::int64_t Offset);

}  // namespace ondrix::stream
