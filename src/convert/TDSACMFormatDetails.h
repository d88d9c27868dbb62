#pragma once
// The codecs' description of one format, such as "44.100 kHz, 16 Bit,
// Stereo". A format no codec describes gives tag 0, no support flags and an
// empty text; that is no error. An incomplete format raises EDSError.

#include <cstdint>
#include <string>

namespace ondrix::wave {
class TDSWaveFormat;
}  // namespace ondrix::wave

namespace ondrix::convert {

// Support flags of the describing codec, one bit each.
enum TDSACMSupportFlag : std::uint8_t {
    dsAsync = 1 << 0,
    dsCodec = 1 << 1,
    dsConverter = 1 << 2,
    dsFilter = 1 << 3,
    dsHardware = 1 << 4,
};
using TDSACMSupport = std::uint8_t;

class TDSACMFormatDetails {
public:
    explicit TDSACMFormatDetails(wave::TDSWaveFormat& Format);

    std::uint32_t FormatTag = 0;
    TDSACMSupport Support = 0;
    std::string Description;
};

}  // namespace ondrix::convert
