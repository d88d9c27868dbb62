// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/Resampler.h"

#include <soxr.h>

#include <cmath>

namespace ondrix::codecs {

std::unique_ptr<Resampler> Resampler::create(uint32_t inRate, uint32_t outRate, unsigned channels, bool highQuality) {
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  // The quick recipe is soxr's 16-bit one: flat to about 91 % of the lower
  // Nyquist frequency with aliases more than 100 dB down, for a little more
  // than its low recipe costs, which cuts the top of the band by 10 to 20 dB.
  const soxr_quality_spec_t quality = soxr_quality_spec(highQuality ? SOXR_HQ : SOXR_16_BITQ, 0);
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  soxr_error_t error = nullptr;
  soxr_t handle = soxr_create(inRate, outRate, channels, &error, &io, &quality, &runtime);
  if (handle == nullptr || error != nullptr) {
    if (handle != nullptr) soxr_delete(handle);
    return nullptr;
  }
  return std::unique_ptr<Resampler>(new Resampler(handle, channels, double(outRate) / inRate));
}

Resampler::Resampler(soxr* handle, unsigned channels, double ratio)
    : fHandle(handle), fChannels(channels), fRatio(ratio) {}

Resampler::~Resampler() { soxr_delete(fHandle); }

bool Resampler::run(const float* in, size_t frames, std::vector<float>& out) {
  // Room for the expected output and some; soxr says when it needs more.
  const size_t room = size_t(std::ceil(double(frames) * fRatio)) + 256;
  size_t taken = 0;
  for (;;) {
    const size_t start = out.size();
    out.resize(start + room * fChannels);
    size_t used = 0, made = 0;
    const float* from = in == nullptr ? nullptr : in + taken * fChannels;
    soxr_error_t error = soxr_process(fHandle, from, frames - taken, &used, out.data() + start, room, &made);
    out.resize(start + made * fChannels);
    if (error != nullptr) return false;
    taken += used;
    if (made < room && (in == nullptr || taken == frames)) return true;
    if (made == 0 && used == 0) return false;
  }
}

bool Resampler::process(const float* in, size_t frames, std::vector<float>& out) {
  return frames == 0 || run(in, frames, out);
}

bool Resampler::flush(std::vector<float>& out) { return run(nullptr, 0, out) && clear(); }

bool Resampler::clear() { return soxr_clear(fHandle) == nullptr; }

}  // namespace ondrix::codecs
