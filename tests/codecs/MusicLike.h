// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Music-like test audio for the split encoding's tests: a chord that
// changes, a sweep, noise that swells, and percussive bursts every 0.37 s (so
// that some fall across joins). The same samples on every run.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

// Interleaved 16-bit samples, frames of channels.
inline std::vector<int16_t> musicLike(uint32_t rate, unsigned channels, size_t frames) {
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 1.0);
  std::vector<int16_t> samples(frames * channels);
  const double burstEvery = 0.37 * rate;
  for (size_t i = 0; i < frames; ++i) {
    const double t = double(i) / rate;
    const double chord = 0.15 * std::sin(2 * M_PI * (220 + 110 * std::floor(t / 1.3)) * t) +
                         0.1 * std::sin(2 * M_PI * 330 * t) + 0.08 * std::sin(2 * M_PI * 554 * t);
    const double sweep = 0.1 * std::sin(2 * M_PI * (100 + 2000 * std::fmod(t, 3.0)) * t);
    const double swell = 0.05 * (1 + std::sin(2 * M_PI * 0.2 * t)) * noise(random);
    const double sinceBurst = std::fmod(double(i), burstEvery) / rate;
    const double burst = sinceBurst < 0.03 ? 0.6 * std::exp(-sinceBurst * 150) * noise(random) : 0.0;
    for (unsigned c = 0; c < channels; ++c) {
      const double v = chord + sweep * (c == 0 ? 1 : -1) + swell + burst;
      samples[i * channels + c] = int16_t(std::clamp(v, -1.0, 1.0) * 32000);
    }
  }
  return samples;
}
