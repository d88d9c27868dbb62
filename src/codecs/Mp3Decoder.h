// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One MPEG Layer-3 decoding through libmpg123: frames in, 16-bit PCM out at
// the format's rate and channel count. Everything decoded is given out,
// encoder delay and padding included.

#include <memory>

#include "codecs/DriverStream.h"

struct mpg123_handle_struct;

namespace ondrix::codecs {

// A libmpg123 handle that takes bare frames fed to it and gives 16-bit PCM
// at this rate and channel count, every frame decoded (encoder delay and
// padding included; a frame it cannot decode as silence); none when
// libmpg123 cannot start. mpg123_delete ends it.
mpg123_handle_struct* openFeedDecoder(unsigned channels, uint32_t samplesPerSec);

class Mp3Decoder final : public DriverStream {
 public:
  // avgBytesPerSec steers only the size figures; 0 means unknown. None when
  // libmpg123 cannot start.
  static std::unique_ptr<Mp3Decoder> create(unsigned channels, uint32_t samplesPerSec, uint32_t avgBytesPerSec);
  ~Mp3Decoder() override;

  uint64_t destinationBytesFor(uint64_t sourceBytes) const override;
  uint64_t sourceBytesFor(uint64_t destinationBytes) const override;

 protected:
  bool process(const uint8_t* source, size_t blocks, ByteQueue& out) override;
  bool finish(ByteQueue& out) override;
  bool restart() override;

 private:
  Mp3Decoder(unsigned channels, uint32_t samplesPerSec, uint32_t avgBytesPerSec);
  bool start();
  bool drain(ByteQueue& out);

  const unsigned fChannels;
  const uint32_t fRate;
  const uint64_t fFrameBytes;   // average bytes of one frame
  const uint64_t fFrameOutput;  // PCM bytes of one frame
  mpg123_handle_struct* fHandle = nullptr;
};

}  // namespace ondrix::codecs
