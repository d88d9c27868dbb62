// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "codecs/LameSetup.h"
#include "codecs/Mp3Frames.h"
#include "codecs/Mp3InfoFrame.h"

namespace ondrix::codecs {

namespace {

// Samples handed to LAME per call, bounding the output buffer it needs.
constexpr size_t kSliceSamples = 1152 * 32;

// The largest MPEG Layer-3 frame libmp3lame makes.
constexpr size_t kLargestFrameBytes = 2880;

}  // namespace

std::string mp3EncoderName() { return std::string("LAME") + get_lame_short_version(); }

std::unique_ptr<Mp3Encoder> Mp3Encoder::create(unsigned channels, uint32_t samplesPerSec, bool floatInput,
                                               unsigned kbitPerSec, int vbrQuality, int quality) {
  std::unique_ptr<Mp3Encoder> encoder(
      new Mp3Encoder(channels, samplesPerSec, floatInput, kbitPerSec, vbrQuality, quality));
  if (!encoder->start()) return nullptr;
  return encoder;
}

Mp3Encoder::Mp3Encoder(unsigned channels, uint32_t samplesPerSec, bool floatInput, unsigned kbitPerSec, int vbrQuality,
                       int quality)
    : DriverStream((floatInput ? 4 : 2) * channels),
      fChannels(channels),
      fRate(samplesPerSec),
      fFloat(floatInput),
      fKbit(kbitPerSec),
      fVbrQuality(vbrQuality),
      fQuality(quality) {}

Mp3Encoder::~Mp3Encoder() {
  if (fLame != nullptr) lame_close(fLame);
}

bool Mp3Encoder::start() {
  if (fLame != nullptr) lame_close(fLame);
  // The header frame is Ondrix's own; libmp3lame's is asked for only for
  // its figures, and its placeholder is left out of the frames.
  fLame = openLame({fChannels, fRate, fKbit, fVbrQuality, fQuality}, true);
  fPlaceholderKnown = false;
  fPlaceholderLeft = 0;
  fSamplesIn = 0;
  fTag.clear();
  return fLame != nullptr;
}

uint64_t Mp3Encoder::destinationBytesFor(uint64_t sourceBytes) const {
  // Every frame the samples complete, one frame LAME still held, and what the
  // bit reservoir held back before.
  const uint64_t samples = sourceBytes / sourceBlockBytes();
  // For 44100 Hz stereo at 128 kbit/s, 46080 bytes are 11520 samples: 10 + 1 frames of up to 418
  // bytes plus 511 of reservoir, or 5109 bytes.
  const unsigned spf = samplesPerFrame(fRate);
  const uint64_t frames = (samples + spf - 1) / spf + 1;
  return frames * (largestFrameBytes() + 1) + reservoirBytes(fRate);
}

unsigned Mp3Encoder::largestFrameBytes() const { return frameBytes(fRate, fKbit != 0 ? fKbit : highestBitrate(fRate)); }

uint64_t Mp3Encoder::sourceBytesFor(uint64_t destinationBytes) const {
  const uint64_t reserve = reservoirBytes(fRate);
  // The reverse of destinationBytesFor: 5109 bytes less 511 hold 11 frames of 418, and one is set
  // aside for the frame LAME held, which leaves 10 frames or 46080 bytes. Room for fewer than two
  // frames gives 0. This test also keeps the subtraction below from wrapping.
  if (destinationBytes <= reserve) return 0;
  const uint64_t frames = (destinationBytes - reserve) / (largestFrameBytes() + 1);
  if (frames < 2) return 0;
  return (frames - 1) * samplesPerFrame(fRate) * sourceBlockBytes();
}

bool Mp3Encoder::process(const uint8_t* source, size_t blocks, ByteQueue& out) {
  for (size_t done = 0; done < blocks;) {
    const size_t samples = std::min(kSliceSamples, blocks - done);
    const size_t room = outputRoom(samples);
    unsigned char* buffer = out.reserve(room);
    const int made = encodeSlice(source + done * sourceBlockBytes(), samples, buffer, room);
    if (made < 0) return false;
    fSamplesIn += samples;
    commitFrames(buffer, size_t(made), out);
    done += samples;
  }
  return true;
}

int Mp3Encoder::encodeSlice(const uint8_t* source, size_t samples, unsigned char* buffer, size_t room) {
  const size_t count = samples * fChannels;
  if (!fFloat) {
    fPcm.resize(count);
    std::memcpy(fPcm.data(), source, count * sizeof(int16_t));
    return fChannels == 2 ? lame_encode_buffer_interleaved(fLame, fPcm.data(), int(samples), buffer, int(room))
                          : lame_encode_buffer(fLame, fPcm.data(), fPcm.data(), int(samples), buffer, int(room));
  }
  fDeep.resize(count);
  floatsToLameSamples(source, count, fDeep.data());
  return encodeInterleavedDeep(fLame, fChannels, fDeep.data(), samples, buffer, room);
}

bool Mp3Encoder::finish(ByteQueue& out) {
  const size_t room = outputRoom(2 * 1152) * 2;
  unsigned char* buffer = out.reserve(room);
  const int made = lame_encode_flush(fLame, buffer, int(room));
  if (made < 0) return false;
  // No audio gives no frames: the frame of silence libmp3lame makes for it
  // would decode as sound.
  if (fSamplesIn > 0) commitFrames(buffer, size_t(made), out);
  std::array<uint8_t, kLargestFrameBytes> frame{};
  const size_t size = lame_get_lametag_frame(fLame, frame.data(), frame.size());
  const std::optional<Mp3EncoderTag> tag =
      size > 0 && size <= frame.size() ? Mp3EncoderTag::ofFrame(frame.data(), size) : std::nullopt;
  fTag = tag ? tag->bytes() : encodingTagFromSettings();
  return true;
}

size_t Mp3Encoder::placeholderBytes() const {
  // libmp3lame's rule: a frame at the stream's bit rate, or at 128, 64 or
  // 32 kbit/s by MPEG version for a variable one, when it holds the side
  // information and the 156 bytes of its block and extension.
  const unsigned kbit = fKbit != 0 ? unsigned(lame_get_brate(fLame)) : fRate >= 32000 ? 128 : fRate >= 16000 ? 64 : 32;
  const unsigned side = fRate >= 32000 ? (fChannels == 1 ? 17 : 32) : (fChannels == 1 ? 9 : 17);
  const unsigned bytes = frameBytes(fRate, kbit);
  return bytes >= 4 + side + 156 ? bytes : 0;
}

void Mp3Encoder::commitFrames(uint8_t* buffer, size_t made, ByteQueue& out) {
  if (!fPlaceholderKnown && made > 0) {
    // The placeholder comes out first, before any frame is complete; a
    // header that is not its own says libmp3lame wrote none.
    const size_t expected = placeholderBytes();
    const std::optional<Mp3FrameHeader> header = made >= 4 ? parseFrameHeader(buffer) : std::nullopt;
    fPlaceholderLeft = made < 4 || (header && header->bytes == expected) ? expected : 0;
    fPlaceholderKnown = true;
  }
  const size_t skipped = std::min(fPlaceholderLeft, made);
  fPlaceholderLeft -= skipped;
  if (skipped > 0) std::memmove(buffer, buffer + skipped, made - skipped);
  out.commit(made - skipped);
}

std::vector<uint8_t> Mp3Encoder::encodingTag() const { return fTag; }

std::vector<uint8_t> Mp3Encoder::encodingTagFromSettings() const {
  // The fields as this libmp3lame writes them for the settings Ondrix uses.
  Mp3EncoderTag tag;
  const bool constant = lame_get_VBR(fLame) == vbr_off;
  tag.quality = uint32_t(std::max(0, 100 - 10 * lame_get_VBR_q(fLame) - lame_get_quality(fLame)));
  const std::string name = mp3EncoderName();
  std::copy_n(name.begin(), std::min<size_t>(9, name.size()), tag.lame.begin());
  tag.lame[9] = constant ? 1 : 4;  // revision 0; the method
  tag.lame[10] = uint8_t(std::min(255, (lame_get_lowpassfreq(fLame) + 50) / 100));
  // The track's ReplayGain: radio, determined automatically, sign, 0.1 dB.
  const int gain = std::clamp(lame_get_RadioGain(fLame), -510, 510);
  const unsigned radio = 0x2000 | 0x0C00 | (gain < 0 ? 0x200 : 0) | unsigned(std::abs(gain));
  tag.lame[15] = uint8_t(radio >> 8);
  tag.lame[16] = uint8_t(radio);
  const bool stereo = fChannels == 2;
  const bool safeJoint = stereo && (!constant || (lame_get_exp_nspsytune(fLame) & 2) != 0);
  tag.lame[19] = uint8_t((lame_get_ATHtype(fLame) & 0x0F) | 0x10 | (safeJoint ? 0x20 : 0));
  const int kbit = constant ? lame_get_brate(fLame) : int(mp3Bitrates(fRate).front());
  tag.lame[20] = uint8_t(std::min(255, kbit));
  const unsigned noiseShaping = constant && kbit < 320 ? 2 : 1;
  // libmp3lame calls an input rate of 32 kHz or less an unwise setting.
  const bool unwise = lame_get_in_samplerate(fLame) <= 32000;
  tag.lame[24] = uint8_t(noiseShaping | (stereo ? 3 : 0) << 2 | (unwise ? 0x20 : 0));
  const int preset = constant ? kbit : 500 - 10 * lame_get_VBR_q(fLame);
  tag.lame[26] = uint8_t(preset >> 8 & 0x07);
  tag.lame[27] = uint8_t(preset);
  return tag.bytes();
}

bool Mp3Encoder::restart() { return start(); }

}  // namespace ondrix::codecs
