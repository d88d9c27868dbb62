// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sample-rate conversion of interleaved floats through libsoxr: high quality
// for non-real-time work, a quicker recipe otherwise; both stay within 0.5 dB
// to 90 % of the lower Nyquist frequency, aliases and images below -90 dB.
// Owned by one conversion; single-threaded (soxr runs without helper threads).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct soxr;

namespace ondrix::codecs {

class Resampler {
 public:
  // None when soxr refuses the rates.
  static std::unique_ptr<Resampler> create(uint32_t inRate, uint32_t outRate, unsigned channels, bool highQuality);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // Appends the output for `frames` more input frames to `out`.
  bool process(const float* in, size_t frames, std::vector<float>& out);
  // End of input: appends the remaining output; then ready for a new signal.
  bool flush(std::vector<float>& out);
  bool clear();

  double ratio() const { return fRatio; }

 private:
  Resampler(soxr* handle, unsigned channels, double ratio);
  bool run(const float* in, size_t frames, std::vector<float>& out);

  soxr* fHandle;
  unsigned fChannels;
  double fRatio;
};

}  // namespace ondrix::codecs
