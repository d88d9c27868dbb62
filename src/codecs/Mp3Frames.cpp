#include "codecs/Mp3Frames.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<unsigned, 14> kMpeg1Bitrates = {32,  40,  48,  56,  64,  80,  96,
                                                     112, 128, 160, 192, 224, 256, 320};
constexpr std::array<unsigned, 14> kLowRateBitrates = {8,  16, 24, 32,  40,  48,  56,
                                                       64, 80, 96, 112, 128, 144, 160};

bool isMpeg1(uint32_t rate) { return rate >= 32000; }

}  // namespace

bool isMp3Rate(uint32_t rate) {
  switch (rate) {
    case 8000: case 11025: case 12000:
    case 16000: case 22050: case 24000:
    case 32000: case 44100: case 48000:
      return true;
    default:
      return false;
  }
}

unsigned samplesPerFrame(uint32_t rate) { return isMpeg1(rate) ? 1152 : 576; }

bool isMp3Bitrate(uint32_t rate, unsigned kbit) {
  const auto& table = isMpeg1(rate) ? kMpeg1Bitrates : kLowRateBitrates;
  return isMp3Rate(rate) && std::find(table.begin(), table.end(), kbit) != table.end();
}

unsigned suggestedBitrate(uint32_t rate, unsigned channels) {
  const unsigned perChannel = rate >= 32000 ? 64 : rate >= 16000 ? 32 : rate >= 11025 ? 24 : 16;
  return perChannel * channels;
}

unsigned frameBytes(uint32_t rate, unsigned kbit) {
  return unsigned(uint64_t(samplesPerFrame(rate)) / 8 * kbit * 1000 / rate);
}

unsigned reservoirBytes(uint32_t rate) { return isMpeg1(rate) ? 511 : 255; }
