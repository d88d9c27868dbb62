// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PCM converter: reads integer PCM of 1 to 64 significant bits in
// containers of 1 to 8 bytes (8-bit unsigned, wider signed), 32 and 64-bit
// IEEE float, in either byte order, frames padded or not, and
// WAVE_FORMAT_EXTENSIBLE with either sub-format, 1 to 8 channels at 1000 to
// 384000 Hz; writes 8 or 16-bit PCM, or 32-bit IEEE float when asked for
// it, at any of those rates with the source's channel count, mono or stereo.

#include "codecs/Driver.h"

namespace ondrix::codecs {

class PcmConverterDriver final : public Driver {
 public:
  uint32_t support() const override;
  std::optional<FormatRecord> suggest(const FormatRecord& source, const WantedFormat& wanted) const override;
  std::optional<std::string> describe(const FormatRecord& format) const override;
  bool converts(const FormatRecord& source, const FormatRecord& destination) const override;
  std::unique_ptr<DriverStream> open(const FormatRecord& source, const FormatRecord& destination,
                                     bool nonRealTime) const override;
};

}  // namespace ondrix::codecs
