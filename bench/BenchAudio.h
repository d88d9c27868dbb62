// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the benchmarks share: the generated music they encode, and libmp3lame
// set up as the MPEG Layer-3 codec sets it up, for calling it straight.

#include <lame/lame.h>

#include <cmath>
#include <cstdint>
#include <vector>

inline constexpr std::uint32_t kBenchRate = 44100;
inline constexpr int kBenchChannels = 2;

// Something like music, 44.1 kHz stereo: a few drifting partials, a beat and
// a little noise.
inline std::vector<std::int16_t> GenerateMusic(std::size_t Frames) {
  std::vector<std::int16_t> pcm(Frames * kBenchChannels);
  std::uint32_t noise = 12345;
  for (std::size_t i = 0; i < Frames; ++i) {
    const double t = double(i) / kBenchRate;
    const double beat = 0.5 + 0.5 * std::sin(2 * M_PI * 2 * t);
    for (int c = 0; c < kBenchChannels; ++c) {
      noise = noise * 1664525u + 1013904223u;
      const double v = 0.25 * std::sin(2 * M_PI * (220 + 3 * c) * t) +
                       0.15 * std::sin(2 * M_PI * (660 + 20 * std::sin(t)) * t) * beat +
                       0.08 * std::sin(2 * M_PI * 3520 * t + c) + 0.05 * (double(noise >> 8) / double(1 << 24) - 0.5);
      pcm[i * kBenchChannels + c] = static_cast<std::int16_t>(std::lround(v * 32767));
    }
  }
  return pcm;
}

// libmp3lame for 44.1 kHz stereo at 128 kbit/s CBR, joint stereo, no tag
// frames; LAME quality 2 for a non-real-time link (Best), else 5.
inline lame_t OpenLameLikeTheCodec(bool Best) {
  lame_t lame = lame_init();
  lame_set_num_channels(lame, kBenchChannels);
  lame_set_in_samplerate(lame, kBenchRate);
  lame_set_out_samplerate(lame, kBenchRate);
  lame_set_mode(lame, JOINT_STEREO);
  lame_set_VBR(lame, vbr_off);
  lame_set_brate(lame, 128);
  lame_set_quality(lame, Best ? 2 : 5);
  lame_set_bWriteVbrTag(lame, 0);
  lame_set_write_id3tag_automatic(lame, 0);
  lame_init_params(lame);
  return lame;
}
