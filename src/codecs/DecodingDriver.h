// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The decoding driver: every format tag (and extensible sub-format) that the
// decoder module reads (µ-law, A-law, Microsoft and IMA ADPCM, GSM 6.10,
// G.726, ...), decoded to 16-bit PCM at the source's rate and channel count.
// PCM, IEEE float and MPEG Layer-3 stay with their own drivers, and the
// module is loaded only when a format of some other tag is asked about.

#include "codecs/Driver.h"

namespace ondrix::codecs {

class DecodingDriver final : public Driver {
 public:
  uint32_t support() const override;
  std::optional<FormatRecord> suggest(const FormatRecord& source, const WantedFormat& wanted) const override;
  std::optional<std::string> describe(const FormatRecord& format) const override;
  bool converts(const FormatRecord& source, const FormatRecord& destination) const override;
  std::unique_ptr<DriverStream> open(const FormatRecord& source, const FormatRecord& destination,
                                     bool nonRealTime) const override;
};

}  // namespace ondrix::codecs
