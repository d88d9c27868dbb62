// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The codecs' description of one format, such as "44.100 kHz, 16 Bit,
// Stereo". A format no codec describes gives tag 0, no support flags and an
// empty text; that is no error. An incomplete format raises LibraryError.

#include <cstdint>
#include <string>

namespace ondrix::wave {
class WaveFormat;
}  // namespace ondrix::wave

namespace ondrix::convert {

// Support flags of the describing codec, one bit each.
enum FormatSupportFlag : std::uint8_t {
  dsAsync = 1 << 0,
  dsCodec = 1 << 1,
  dsConverter = 1 << 2,
  dsFilter = 1 << 3,
  dsHardware = 1 << 4,
};
using FormatSupport = std::uint8_t;

class FormatDetails {
 public:
  explicit FormatDetails(wave::WaveFormat& Format);

  std::uint32_t FormatTag = 0;
  FormatSupport Support = 0;
  std::string Description;
};

}  // namespace ondrix::convert
