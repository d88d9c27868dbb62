// SPDX-License-Identifier: GPL-3.0-or-later
// Files that other programs write, in every PCM layout and in the codecs of
// the decoding driver, made here by sox and ffmpeg, compressed as the batch
// does, and compared with what ffmpeg decodes from the source: the number of
// samples, the level and the pitch.

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "../convert/ChainTestSupport.h"
#include "convert/FormatDetails.h"
#include "wave/WaveFileStream.h"

using namespace ondrix::convert;
using namespace ondrix::stream;
using namespace ondrix::wave;

namespace {

// Runs a command line; true when it exited 0.
bool Shell(const std::string& Command) { return std::system((Command + " >/dev/null 2>&1").c_str()) == 0; }

// Mono 16-bit samples as ffmpeg (or sox, for the big-endian files ffmpeg
// does not read) decodes File at Rate.
std::vector<std::int16_t> OracleDecode(const std::filesystem::path& File, int Rate, bool WithSox) {
  const std::filesystem::path raw = File.string() + ".raw";
  const std::string rate = std::to_string(Rate);
  EXPECT_TRUE(
      Shell(WithSox ? "sox '" + File.string() + "' -t raw -e signed -b 16 -c 1 -r " + rate + " '" + raw.string() + "'"
                    : "ffmpeg -v error -y -i '" + File.string() + "' -ac 1 -ar " + rate + " -f s16le -c:a pcm_s16le '" +
                          raw.string() + "'"));
  const Bytes bytes = ReadFileBytes(raw);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// The bytes of a WAVE file's "data" chunk.
Bytes DataChunkOf(const std::filesystem::path& File) {
  const Bytes file = ReadFileBytes(File);
  for (std::size_t at = 12; at + 8 <= file.size();) {
    const std::uint32_t size = Get32(file, at + 4);
    if (std::memcmp(file.data() + at, "data", 4) == 0)
      return Bytes(file.begin() + at + 8, file.begin() + std::min<std::size_t>(file.size(), at + 8 + size));
    at += 8 + size + (size & 1);
  }
  return {};
}

struct Measures {
  double Level = 0;      // RMS in dB of full scale
  double Crossings = 0;  // zero crossings per sample: twice the pitch over the rate
};

// The middle of the signal, away from the codec's ramps at both ends.
Measures Measure(const std::vector<std::int16_t>& Samples, int Channels = 1) {
  Measures m;
  const std::size_t frames = Samples.size() / Channels;
  const std::size_t from = frames / 5, to = frames - frames / 5;
  double power = 0;
  int crossings = 0;
  for (std::size_t i = from; i < to; ++i) {
    const double s = Samples[i * Channels];
    power += s * s;
    if (i > from && (Samples[(i - 1) * Channels] < 0) != (s < 0)) ++crossings;
  }
  m.Level = 10 * std::log10(power / double(to - from) / (32768.0 * 32768.0) + 1e-30);
  m.Crossings = double(crossings) / double(to - from);
  return m;
}

struct Foreign {
  std::string Name;
  std::string Make;         // the command that writes "in.wav" from "tone.wav"
  std::string Description;  // what the format display says, or empty to skip
};

void PrintTo(const Foreign& F, std::ostream* Os) { *Os << F.Name; }

class ForeignFormats : public ::testing::TestWithParam<Foreign> {};

// A 440 Hz tone of 2.5 s at half scale, 8000 Hz mono (the telephone rate
// most of these codecs are for) or 48 kHz stereo for the studio layouts.
TEST_P(ForeignFormats, CompressToTheSamplesOtherReadersDecode) {
  const Foreign& f = GetParam();
  TempDir dir;
  const std::filesystem::path tone8k = dir / "tone.wav", tone48k = dir / "tone48.wav", in = dir / "in.wav",
                              out = dir / "in!.wav";
  ASSERT_TRUE(Shell("sox -n -r 8000 -c 1 -b 16 '" + tone8k.string() + "' synth 2.5 sine 440 gain -6"));
  ASSERT_TRUE(Shell("sox -n -r 48000 -c 2 -b 24 '" + tone48k.string() + "' synth 2.5 sine 440 gain -6"));
  // The placeholders replaced in one pass from left to right, so that a
  // temporary folder's name holding "IN" or "TONE" is never replaced again.
  const std::pair<std::string, std::string> placeholders[] = {
      {"TONE48", tone48k.string()}, {"TONE", tone8k.string()}, {"IN", in.string()}};
  std::string make;
  for (std::size_t at = 0; at < f.Make.size();) {
    bool replaced = false;
    for (const auto& [from, to] : placeholders)
      if (f.Make.compare(at, from.size(), from) == 0) {
        make += "'" + to + "'";
        at += from.size();
        replaced = true;
        break;
      }
    if (!replaced) make += f.Make[at++];
  }
  ASSERT_TRUE(Shell(make)) << make;

  if (!f.Description.empty()) {
    auto format = Chains::FileFormat(in.string());
    ASSERT_TRUE(format);
    EXPECT_EQ(FormatDetails(format->Format()).Description, f.Description);
  }
  ASSERT_TRUE(Compress(in.string(), out.string()));

  const DecodedMp3 mp3 = DecodeMp3(DataChunkOf(out));
  ASSERT_EQ(mp3.Rate, 44100);
  ASSERT_EQ(mp3.Channels, 2);
  const std::vector<std::int16_t> source = OracleDecode(in, 44100, f.Make.find(" -B ") != std::string::npos);
  ASSERT_GT(source.size(), 44100u);
  // The encoder's delay and its last frame's padding, at most two frames and a half.
  EXPECT_GE(mp3.Frames, std::int64_t(source.size()));
  EXPECT_LE(mp3.Frames, std::int64_t(source.size()) + 2 * 1152 + 1152 / 2 + 1105);

  const Measures want = Measure(source), got = Measure(mp3.Samples, 2);
  EXPECT_NEAR(got.Level, want.Level, 1.0);
  EXPECT_NEAR(got.Crossings, want.Crossings, want.Crossings * 0.02);
  EXPECT_NEAR(want.Crossings, 2 * 440.0 / 44100, 2 * 440.0 / 44100 * 0.02);  // the oracle heard the tone too

  // The fact counts the samples at the target rate.
  auto written = Chains::FileFormat(out.string());
  ASSERT_TRUE(written);
  EXPECT_NEAR(double(written->Fact().SampleLength()), double(source.size()), 2.0);
}

// 12 and 20 bits, which sox and ffmpeg do not write: their 16 and 24-bit
// files with the record saying fewer bits (the low bits already cleared).
std::string WithBits(const std::string& Bits, const std::string& Offset) {
  return "printf '\\" + Bits + "' | dd of=IN bs=1 seek=" + Offset + " conv=notrunc";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ForeignFormats,
    ::testing::Values(
        Foreign{"MuLaw", "ffmpeg -v error -i TONE -c:a pcm_mulaw IN", "8.000 kHz, \xC2\xB5-Law, Mono"},
        Foreign{"ALaw", "ffmpeg -v error -i TONE -c:a pcm_alaw IN", "8.000 kHz, A-Law, Mono"},
        Foreign{"MicrosoftAdpcm", "ffmpeg -v error -i TONE -c:a adpcm_ms IN", "8.000 kHz, Microsoft ADPCM, Mono"},
        Foreign{"ImaAdpcm", "ffmpeg -v error -i TONE -c:a adpcm_ima_wav IN", "8.000 kHz, IMA ADPCM, Mono"},
        Foreign{"ImaAdpcmStereo", "ffmpeg -v error -i TONE48 -c:a adpcm_ima_wav IN", "48.000 kHz, IMA ADPCM, Stereo"},
        Foreign{"Gsm610", "ffmpeg -v error -i TONE -c:a gsm_ms IN", "8.000 kHz, GSM 6.10, Mono"},
        Foreign{"G726", "ffmpeg -v error -i TONE -c:a g726 -b:a 32k IN", "8.000 kHz, G.726 ADPCM, Mono"},
        Foreign{"BigEndian16", "sox TONE -B -b 16 IN", "8.000 kHz, 16 Bit Big-Endian, Mono"},
        Foreign{"BigEndianFloat", "sox TONE48 -B -e float -b 32 IN", "48.000 kHz, 32 Bit Float Big-Endian, Stereo"},
        Foreign{"BigEndian24", "sox TONE48 -B -b 24 IN", "48.000 kHz, 24 Bit Big-Endian, Stereo"},
        Foreign{"Unsigned8", "sox TONE -b 8 -e unsigned IN", "8.000 kHz, 8 Bit, Mono"},
        Foreign{"Twenty4In32", "ffmpeg -v error -i TONE48 -c:a pcm_s32le -bits_per_raw_sample 24 IN", ""},
        Foreign{"Twelve", "sox TONE -b 16 IN && " + WithBits("014", "34"), "8.000 kHz, 12 Bit, Mono"},
        Foreign{"Twenty", "sox TONE48 -b 24 -e signed IN && " + WithBits("024", "38"), "48.000 kHz, 20 Bit, Stereo"},
        Foreign{"SixtyFour", "ffmpeg -v error -i TONE48 -c:a pcm_s64le IN", "48.000 kHz, 64 Bit, Stereo"},
        Foreign{"Rf64", "ffmpeg -v error -i TONE -f wav -rf64 always IN", "8.000 kHz, 16 Bit, Mono"},
        Foreign{"Rate4000", "sox TONE -r 4000 IN", "4.000 kHz, 16 Bit, Mono"},
        Foreign{"Rate5512", "sox TONE -r 5512 IN", "5.512 kHz, 16 Bit, Mono"}),
    [](const auto& Info) { return Info.param.Name; });

TEST(ForeignRates, ARefusedRateIsNamed) {
  TempDir dir;
  const std::filesystem::path in = dir / "slow.wav";
  ASSERT_TRUE(Shell("sox -n -r 999 -c 1 -b 16 '" + in.string() + "' synth 1 sine 100"));
  WaveChainFactory factory;
  std::string why;
  std::unique_ptr<Stream> reader = factory.OpenRead(in.string(), &why);
  ASSERT_TRUE(reader) << why;
  factory.TargetFormat().Assign(Mp3Target().get());
  EXPECT_FALSE(
      factory.CreateWrite((dir / "slow!.wav").string(), *dynamic_cast<WaveStreamFormat*>(reader->GetFormat()), &why));
  EXPECT_NE(why.find("999 Hz"), std::string::npos) << why;
}

}  // namespace
