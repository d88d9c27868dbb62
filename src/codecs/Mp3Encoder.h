#pragma once
// One MPEG Layer-3 encoding through libmp3lame: 16-bit PCM in, frames of a
// constant or a variable bit rate out, at the input's rate and channel count.
// No tag or Xing frame is written: the output is the bare frames.

#include <memory>
#include <string>
#include <vector>

#include "codecs/DriverStream.h"

struct lame_global_struct;

namespace ondrix::codecs {

// The encoder's name and version as the LAME extension states them: "LAME3.100".
std::string mp3EncoderName();

class Mp3Encoder final : public DriverStream {
 public:
  // kbitPerSec: the constant bit rate, or 0 for a variable one at
  // vbrQuality (LAME's 0 best to 9 smallest). quality: LAME's 0 (best) to 9
  // (fastest). None when LAME refuses.
  static std::unique_ptr<Mp3Encoder> create(unsigned channels, uint32_t samplesPerSec, unsigned kbitPerSec,
                                            int vbrQuality, int quality);
  ~Mp3Encoder() override;

  uint64_t destinationBytesFor(uint64_t sourceBytes) const override;
  uint64_t sourceBytesFor(uint64_t destinationBytes) const override;

 protected:
  bool process(const uint8_t* source, size_t blocks, ByteQueue& out) override;
  bool finish(ByteQueue& out) override;
  bool restart() override;

 private:
  Mp3Encoder(unsigned channels, uint32_t samplesPerSec, unsigned kbitPerSec, int vbrQuality, int quality);
  // The largest frame the stream may have, without its padding byte.
  unsigned largestFrameBytes() const;
  bool start();

  const unsigned fChannels;
  const uint32_t fRate;
  const unsigned fKbit;  // 0: variable
  const int fVbrQuality;
  const int fQuality;
  lame_global_struct* fLame = nullptr;
  std::vector<int16_t> fPcm;  // the source, aligned for LAME
};

}  // namespace ondrix::codecs
