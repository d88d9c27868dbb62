// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Channel down-mix (any layout to mono or stereo) and mono up-mix to stereo.
// Speakers come from the channel mask, or from the usual layout of the
// channel count when the mask gives none. Every output channel's gains sum
// to at most 1, so a mix never clips.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ondrix::codecs {

class ChannelMixer {
 public:
  ChannelMixer(unsigned inChannels, uint32_t channelMask, unsigned outChannels);

  bool passesThrough() const { return fGains.empty(); }
  // frames × inChannels floats in, frames × outChannels floats out.
  void mix(const float* in, size_t frames, float* out) const;

 private:
  unsigned fIn;
  unsigned fOut;
  std::vector<float> fGains;  // fOut rows of fIn gains; empty when out equals in
};

}  // namespace ondrix::codecs
