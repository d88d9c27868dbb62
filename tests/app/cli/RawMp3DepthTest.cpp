// SPDX-License-Identifier: GPL-3.0-or-later
// Masters deeper than 16 bits reach the encoder at their depth: a quiet
// passage of a 24-bit or a float source, encoded at 320 kbit/s on high
// quality, decodes as cleanly as the lame program makes it from the same file,
// and more cleanly than from the same passage cut to 16 bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "RawMp3Support.h"

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;

// Twelve seconds of three tones at -50 dB peak, a little different on each channel.
std::vector<double> QuietPassage() {
  const size_t frames = 12 * kRate;  // long enough to be split over the processors
  std::vector<double> samples(frames * kChannels);
  const double peak = std::pow(10.0, -50.0 / 20.0);
  for (size_t i = 0; i < frames; ++i) {
    const double t = double(i) / kRate;
    for (int c = 0; c < kChannels; ++c) {
      const double v = std::sin(2 * M_PI * 440 * t + c) + 0.5 * std::sin(2 * M_PI * 1234.5 * t) +
                       0.25 * std::sin(2 * M_PI * (5000 + 300 * c) * t);
      samples[i * kChannels + size_t(c)] = peak * v / 1.75;
    }
  }
  return samples;
}

enum class Depth { Int16, Int24, Float32 };

void Put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(char(value >> (8 * i)));
}

// The passage as a WAVE file of that depth; the samples it holds, as read back.
std::vector<double> WriteWave(const std::string& name, const std::vector<double>& samples, Depth depth) {
  const int bytes = depth == Depth::Int16 ? 2 : depth == Depth::Int24 ? 3 : 4;
  std::string data;
  std::vector<double> held;
  for (const double s : samples) {
    if (depth == Depth::Float32) {
      const float f = float(s);
      std::uint32_t bits;
      std::memcpy(&bits, &f, 4);
      Put(data, bits, 4);
      held.push_back(f);
    } else {
      const double scale = depth == Depth::Int16 ? 32768.0 : 8388608.0;
      const long v = std::lrint(s * scale);
      Put(data, std::uint32_t(v), bytes);
      held.push_back(double(v) / scale);
    }
  }
  std::string file = "RIFF";
  Put(file, std::uint32_t(4 + 24 + 8 + data.size()), 4);
  file += "WAVEfmt ";
  Put(file, 16, 4);
  Put(file, depth == Depth::Float32 ? 3 : 1, 2);
  Put(file, kChannels, 2);
  Put(file, kRate, 4);
  Put(file, std::uint32_t(kRate * kChannels * bytes), 4);
  Put(file, std::uint32_t(kChannels * bytes), 2);
  Put(file, std::uint32_t(8 * bytes), 2);
  file += "data";
  Put(file, std::uint32_t(data.size()), 4);
  file += data;
  std::ofstream(name, std::ios::binary) << file;
  return held;
}

// SNR in dB of an MP3 file, decoded gapless as floats, against the samples.
double SnrDb(const std::string& mp3, const std::vector<double>& reference) {
  const std::string decoded = Capture("mpg123 -q -e f32 -s " + ShellQuote(mp3));
  EXPECT_EQ(decoded.size(), reference.size() * 4) << mp3;
  double signal = 0, noise = 0;
  for (size_t i = 0; i < reference.size() && 4 * i + 4 <= decoded.size(); ++i) {
    float f;
    std::memcpy(&f, decoded.data() + 4 * i, 4);
    signal += reference[i] * reference[i];
    noise += (f - reference[i]) * (f - reference[i]);
  }
  return 10 * std::log10(signal / noise);
}

TEST(RawMp3Depth, AQuietPassageIsEncodedFromEveryBitOfItsSource) {
  if (!HaveTools() || std::system("command -v lame >/dev/null") != 0) GTEST_SKIP() << "mpg123 or lame missing";
  TempFolder work;
  const std::vector<double> passage = QuietPassage();
  const std::vector<double> cut = WriteWave(work / "cut.wav", passage, Depth::Int16);
  const ProgramRun cutRun = RunOndrix(work.Path(), {"cut.wav", "--outputmp3", "--noquick", "--bitrate=320"});
  ASSERT_EQ(cutRun.status, 0) << cutRun.err;
  const double cutSnr = SnrDb(work / "cut!!s.mp3", passage);
  // The lame program reads a 24-bit file at its depth; it does not read a
  // float file at its scale, so the float source is held against lame fed
  // the 24-bit one, which differs from it by less than the encoder's noise.
  double lame24 = 0;
  for (const Depth depth : {Depth::Int24, Depth::Float32}) {
    const std::string name = depth == Depth::Int24 ? "deep24" : "float32";
    SCOPED_TRACE(name);
    const std::vector<double> held = WriteWave(work / (name + ".wav"), passage, depth);
    const ProgramRun run = RunOndrix(work.Path(), {name + ".wav", "--outputmp3", "--noquick", "--bitrate=320"});
    ASSERT_EQ(run.status, 0) << run.err;
    const double ours = SnrDb(work / (name + "!!s.mp3"), held);
    if (depth == Depth::Int24) {
      ASSERT_EQ(std::system(("lame --quiet -b 320 -q 2 " + ShellQuote(work / "deep24.wav") + " " +
                             ShellQuote(work / "deep24-lame.mp3"))
                                .c_str()),
                0);
      lame24 = SnrDb(work / "deep24-lame.mp3", held);
      EXPECT_NEAR(ours, lame24, 0.1);
    } else {
      EXPECT_NEAR(ours, lame24, 0.5);
    }
    std::printf("%s: Ondrix %.2f dB, lame (24-bit file) %.2f dB, Ondrix from 16 bits %.2f dB\n", name.c_str(), ours,
                lame24, cutSnr);
    EXPECT_GT(ours, cutSnr + 10.0);
  }
}

}  // namespace
