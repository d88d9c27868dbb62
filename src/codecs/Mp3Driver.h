// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MPEG Layer-3 codec: encodes 16-bit PCM (mono or stereo, the nine MP3
// rates) into tag 85 at the same rate and channel count, and decodes tag 85
// back into 16-bit PCM. It suggests the bit rates of suggestedBitrate, or the
// bit rate a suggestion asks for, and encodes at whatever valid constant bit
// rate the destination's average byte rate names. A destination whose block
// size is 0 is a variable bit rate, encoded at the quality acmStreamOpen
// asks for (LAME's default 4 when it asks none). Real-time streams encode
// fast (LAME quality 5), non-real-time ones well (quality 2), at every rate.

#include "codecs/Driver.h"

namespace ondrix::codecs {

class Mp3Driver final : public Driver {
 public:
  uint32_t support() const override;
  std::optional<FormatRecord> suggest(const FormatRecord& source, const WantedFormat& wanted) const override;
  std::optional<std::string> describe(const FormatRecord& format) const override;
  bool converts(const FormatRecord& source, const FormatRecord& destination) const override;
  std::unique_ptr<DriverStream> open(const FormatRecord& source, const FormatRecord& destination,
                                     bool nonRealTime) const override;
};

// The tag-85 record of a stream at that rate, channel count and bit rate;
// kbitPerSec 0 gives a variable bit rate: block size 0, block alignment 1,
// and the suggested bit rate's byte rate until the file states its average.
FormatRecord mp3Format(uint16_t channels, uint32_t samplesPerSec, unsigned kbitPerSec);

// A tag-85 record of a variable bit rate (block size 0).
bool isVariableMp3(const FormatRecord& format);

}  // namespace ondrix::codecs
