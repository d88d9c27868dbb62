// SPDX-License-Identifier: GPL-3.0-or-later
// Both resampling recipes keep the band flat and the aliases and images down,
// for the rate pairs a batch meets: up from telephone, old sampler and half
// rates, down to the lower MP3 rates, between the CD and studio rates.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

#include "codecs/Resampler.h"

using namespace ondrix::codecs;

namespace {

constexpr double kAmplitude = 0.5;

struct Response {
  double toneDb;   // the tone's own level out against in
  double otherDb;  // everything else that came out (aliases, images), against the tone in
};

// A tone of `hz` at `in` Hz resampled to `out` Hz, measured over the middle
// half of 2 s (away from the filter's run-in and run-out): the part at `hz`
// is fitted by least squares, the rest is what the filter let through or made.
Response Resample(uint32_t in, uint32_t out, double hz, bool highQuality) {
  auto resampler = Resampler::create(in, out, 1, highQuality);
  EXPECT_TRUE(resampler);
  if (!resampler) return {};
  std::vector<float> tone(in * 2), result;
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = float(kAmplitude * std::sin(2 * std::numbers::pi * hz * double(i) / in));
  EXPECT_TRUE(resampler->process(tone.data(), tone.size(), result));
  EXPECT_TRUE(resampler->flush(result));
  EXPECT_NEAR(double(result.size()), 2.0 * out, 2);

  const size_t from = result.size() / 4, to = result.size() * 3 / 4;
  double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0, yy = 0;
  for (size_t i = from; i < to; ++i) {
    const double phase = 2 * std::numbers::pi * hz * double(i) / out;
    const double s = std::sin(phase), c = std::cos(phase), y = result[i];
    ss += s * s, cc += c * c, sc += s * c, ys += y * s, yc += y * c, yy += y * y;
  }
  // A tone above the output's Nyquist frequency has no place in it: all is other.
  double fitted = 0;
  if (hz < out / 2.0) {
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    fitted = a * ys + b * yc;
  }
  const double inPower = kAmplitude * kAmplitude / 2 * double(to - from);
  const auto db = [&](double power) { return 10 * std::log10(std::max(power, 1e-30) / inPower); };
  return {db(fitted), db(yy - fitted)};
}

struct Rates {
  uint32_t in, out;
};

class Resampling : public ::testing::TestWithParam<std::tuple<Rates, bool>> {};

TEST_P(Resampling, FlatToNinetyPercentOfTheLowerNyquistWithoutAliasesOrImages) {
  const auto [rates, highQuality] = GetParam();
  const double nyquist = std::min(rates.in, rates.out) / 2.0;
  for (double share : {0.05, 0.5, 0.8, 0.9}) {
    const Response r = Resample(rates.in, rates.out, share * nyquist, highQuality);
    EXPECT_NEAR(r.toneDb, 0.0, 0.5) << share << " of " << nyquist << " Hz";
    // Going up, a tone's images above the source's Nyquist frequency.
    EXPECT_LT(r.otherDb, -90.0) << share << " of " << nyquist << " Hz";
  }
  if (rates.in > rates.out) {
    // Tones above the new Nyquist frequency would fold back below it.
    for (double share : {1.1, 1.3, 1.8}) {
      if (share * nyquist < 0.95 * rates.in / 2) {
        EXPECT_LT(Resample(rates.in, rates.out, share * nyquist, highQuality).otherDb, -90.0) << share;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, Resampling,
                         ::testing::Combine(::testing::Values(Rates{22050, 44100}, Rates{8000, 44100},
                                                              Rates{4000, 22050}, Rates{5512, 11025},
                                                              Rates{48000, 32000}, Rates{48000, 44100},
                                                              Rates{44100, 8000}, Rates{96000, 48000}),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           const Rates rates = std::get<0>(info.param);
                           return std::to_string(rates.in) + "to" + std::to_string(rates.out) +
                                  (std::get<1>(info.param) ? "Slow" : "Quick");
                         });

}  // namespace
