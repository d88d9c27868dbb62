// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/ChannelMixer.h"

#include <bit>

namespace ondrix::codecs {

namespace {

// Turns a speaker layout into a table of gains, which mix then applies to each frame. The
// constructor gives every input channel a speaker bit, sorts it to the left, the right or both
// sides, and scales each output row so that it cannot exceed full level. Equal channel counts
// leave the table empty.
constexpr uint32_t kFrontLeft = 0x1, kFrontRight = 0x2, kLowFrequency = 0x8;
constexpr uint32_t kLeftSide = 0x1 | 0x10 | 0x40 | 0x200 | 0x1000 | 0x8000;
constexpr uint32_t kRightSide = 0x2 | 0x20 | 0x80 | 0x400 | 0x4000 | 0x20000;
constexpr uint32_t kFronts = kFrontLeft | kFrontRight | 0x40 | 0x80;
constexpr float kHalfPower = 0.70710678f;

uint32_t usualMask(unsigned channels) {
  switch (channels) {
    case 1:
      return 0x4;
    case 2:
      return 0x3;
    case 3:
      return 0x7;
    case 4:
      return 0x33;
    case 5:
      return 0x37;
    case 6:
      return 0x3F;
    case 7:
      return 0x70F;
    case 8:
      return 0x63F;
    default:
      return 0;
  }
}

// Speaker bit of each channel in order; 0 for channels the mask leaves out.
std::vector<uint32_t> speakers(unsigned channels, uint32_t mask) {
  // A mask naming fewer speakers than there are channels is dropped whole for the usual layout;
  // one naming more is used from its lowest bits.
  if (mask == 0 || unsigned(std::popcount(mask)) < channels) mask = usualMask(channels);
  std::vector<uint32_t> result(channels, 0);
  for (unsigned c = 0; c < channels && mask != 0; ++c) {
    // Takes the lowest bit left, then clears it: 0x33 gives 0x1, 0x2, 0x10 and 0x20 in turn.
    result[c] = mask & -mask;
    mask &= mask - 1;
  }
  return result;
}

}  // namespace

ChannelMixer::ChannelMixer(unsigned inChannels, uint32_t channelMask, unsigned outChannels)
    : fIn(inChannels), fOut(outChannels) {
  if (inChannels == outChannels) return;
  fGains.assign(size_t(fOut) * fIn, 0.0f);
  if (inChannels == 1) {  // mono to stereo: the same signal on both sides
    for (unsigned o = 0; o < fOut; ++o) fGains[o] = 1.0f;
    return;
  }
  const std::vector<uint32_t> where = speakers(inChannels, channelMask);
  std::vector<float> left(fIn), right(fIn);
  for (unsigned c = 0; c < fIn; ++c) {
    const uint32_t s = where[c];
    if (s == kLowFrequency) continue;
    const float gain = (s & kFronts) != 0 ? 1.0f : kHalfPower;
    if ((s & kLeftSide) != 0) {
      left[c] = gain;
    } else if ((s & kRightSide) != 0) {
      right[c] = gain;
    } else {  // centre speakers and channels without a position
      left[c] = right[c] = kHalfPower;
    }
  }
  // Scales down only. Six channels with mask 0x3F give a left row of 1, 0.707 and 0.707, a sum of
  // 2.414, which becomes about 0.414, 0.293 and 0.293; stereo to mono becomes 0.5 and 0.5.
  auto normalised = [](std::vector<float> row) {
    float sum = 0;
    for (float g : row) sum += g;
    if (sum > 1.0f) {
      for (float& g : row) g /= sum;
    }
    return row;
  };
  std::vector<std::vector<float>> rows;
  if (fOut == 1) {
    std::vector<float> mono(fIn);
    for (unsigned c = 0; c < fIn; ++c) mono[c] = left[c] + right[c];
    rows.push_back(normalised(mono));
  } else {
    rows.push_back(normalised(left));
    rows.push_back(normalised(right));
  }
  for (unsigned o = 0; o < fOut; ++o) {
    for (unsigned c = 0; c < fIn; ++c) fGains[size_t(o) * fIn + c] = rows[o][c];
  }
}

// Needs a filled gain table, so callers ask passesThrough() first and skip the mix when it is
// true.
void ChannelMixer::mix(const float* in, size_t frames, float* out) const {
  for (size_t f = 0; f < frames; ++f) {
    const float* frame = in + f * fIn;
    for (unsigned o = 0; o < fOut; ++o) {
      const float* gains = fGains.data() + size_t(o) * fIn;
      float sum = 0;
      for (unsigned c = 0; c < fIn; ++c) sum += gains[c] * frame[c];
      out[f * fOut + o] = sum;
    }
  }
}

}  // namespace ondrix::codecs
