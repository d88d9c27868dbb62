// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One MPEG Layer-3 encoding through libmp3lame: 16-bit PCM, or 32-bit float
// samples in [-1, 1] (taken at their depth, as libmp3lame's 32-bit integer
// input: NaN is silence, and what lies beyond full scale is clipped), in; frames of a
// constant or a variable bit rate out, at the input's rate and channel count.
// No tag or Xing frame is written: the output is the bare frames. After the
// end, encodingTag() gives what libmp3lame states of the encoding for a header
// frame, ReplayGain included. No audio gives no frames.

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
  static std::unique_ptr<Mp3Encoder> create(unsigned channels, uint32_t samplesPerSec, bool floatInput,
                                            unsigned kbitPerSec, int vbrQuality, int quality);
  ~Mp3Encoder() override;

  uint64_t destinationBytesFor(uint64_t sourceBytes) const override;
  uint64_t sourceBytesFor(uint64_t destinationBytes) const override;

  // After the end: the Mp3EncoderTag bytes of libmp3lame's own header frame,
  // or, where it makes none (its frame would not fit the stream's bit rate),
  // encodingTagFromSettings(). Empty before the end.
  std::vector<uint8_t> encodingTag() const override;
  // The same fields from the library's getters and the settings.
  std::vector<uint8_t> encodingTagFromSettings() const;

 protected:
  bool process(const uint8_t* source, size_t blocks, ByteQueue& out) override;
  bool finish(ByteQueue& out) override;
  bool restart() override;

 private:
  Mp3Encoder(unsigned channels, uint32_t samplesPerSec, bool floatInput, unsigned kbitPerSec, int vbrQuality,
             int quality);
  // Encodes `samples` frames of the source; the bytes made, or -1.
  int encodeSlice(const uint8_t* source, size_t samples, unsigned char* buffer, size_t room);
  // The largest frame the stream may have, without its padding byte.
  unsigned largestFrameBytes() const;
  bool start();
  // Queues the made bytes of buffer (reserved from out), leaving out what
  // remains of libmp3lame's placeholder for its header frame.
  void commitFrames(uint8_t* buffer, size_t made, ByteQueue& out);
  // The size of that placeholder; 0 when libmp3lame writes none.
  size_t placeholderBytes() const;

  const unsigned fChannels;
  const uint32_t fRate;
  const bool fFloat;
  const unsigned fKbit;  // 0: variable
  const int fVbrQuality;
  const int fQuality;
  lame_global_struct* fLame = nullptr;
  std::vector<int16_t> fPcm;   // the source, aligned for LAME
  std::vector<int32_t> fDeep;  // float sources as 32-bit integers
  // libmp3lame puts a placeholder for its header frame before the first
  // frame; its size is known once frames come out.
  bool fPlaceholderKnown = false;
  size_t fPlaceholderLeft = 0;
  std::vector<uint8_t> fTag;  // encodingTag(), once the audio ended
  uint64_t fSamplesIn = 0;    // per channel, since the start
};

}  // namespace ondrix::codecs
