// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One PCM conversion: any PCM layout the converter reads to 8 or 16-bit PCM
// or 32-bit float,
// mixing channels and resampling on the way as the two formats ask.

#include <memory>
#include <vector>

#include "codecs/ChannelMixer.h"
#include "codecs/DriverStream.h"
#include "codecs/FormatRecord.h"
#include "codecs/Resampler.h"

namespace ondrix::codecs {

class PcmConversion final : public DriverStream {
 public:
  // None when the resampler cannot be made.
  static std::unique_ptr<PcmConversion> create(const FormatRecord& source, const FormatRecord& destination,
                                               bool highQuality);

  uint64_t destinationBytesFor(uint64_t sourceBytes) const override;
  uint64_t sourceBytesFor(uint64_t destinationBytes) const override;

 protected:
  bool process(const uint8_t* source, size_t blocks, ByteQueue& out) override;
  bool finish(ByteQueue& out) override;
  bool restart() override;

 private:
  PcmConversion(const FormatRecord& source, const FormatRecord& destination, std::unique_ptr<Resampler> resampler);
  void emit(const float* samples, size_t frames, ByteQueue& out);

  FormatRecord fSource;
  SampleType fOutType;
  unsigned fInChannels;
  unsigned fOutChannels;
  uint32_t fOutBlock;
  bool fCopies;  // same layout, channels and rate: bytes pass unchanged
  ChannelMixer fMixer;
  std::unique_ptr<Resampler> fResampler;  // none when the rates agree
  std::vector<float> fDecoded;
  std::vector<float> fMixed;
  std::vector<float> fResampled;
};

}  // namespace ondrix::codecs
