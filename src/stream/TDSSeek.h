#pragma once
// A seek request for TDSStream::Seek. The origins are the library's own order
// (from the end is 1, from the current position 2), the reverse of TStream's.

#include <cstdint>

namespace ondrix::stream {

enum TDSSeekOrigin : std::uint8_t {
    dsFromBeginning = 0,
    dsFromEnd = 1,
    dsFromCurrent = 2,
};

struct TDSSeek {
    std::int64_t Offset = 0;
    TDSSeekOrigin Origin = dsFromBeginning;  // any value other than the three is invalid
};

TDSSeek SeekFromBeginning(std::int64_t Offset);
TDSSeek SeekFromEnd(std::int64_t Offset);
TDSSeek SeekFromCurrent(std::int64_t Offset);

}  // namespace ondrix::stream
