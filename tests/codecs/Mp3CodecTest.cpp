// SPDX-License-Identifier: GPL-3.0-or-later
// MPEG Layer-3 through the manager: a tone encoded at every rate, mono and
// stereo, real-time and not, decoded back by the codec and by libmpg123.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>

#include "AcmTestSupport.h"
#include "codecs/WaveFormatRecord.h"

namespace {

MPEGLAYER3WAVEFORMAT mp3Record(const FormatBuffer& f) {
  MPEGLAYER3WAVEFORMAT r;
  std::memcpy(&r, f.bytes.data(), sizeof r);
  return r;
}

size_t samplesPerFrame(uint32_t rate) { return rate >= 32000 ? 1152 : 576; }

int kbitOf(const FormatBuffer& mp3) { return int(mp3.fields().nAvgBytesPerSec / 125); }

bool contains(const std::vector<uint8_t>& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

using Shape = std::tuple<uint32_t, uint16_t, bool>;  // rate, channels, non-real-time

class Mp3RoundTrip : public ::testing::TestWithParam<Shape> {};

TEST_P(Mp3RoundTrip, DecodesToTheInputPlusDelayAndPadding) {
  const auto [rate, channels, nonRealTime] = GetParam();
  const FormatBuffer source = pcm(16, channels, rate);
  const FormatBuffer mp3 = suggestedMp3(channels, rate);
  ASSERT_EQ(mp3.fields().wFormatTag, WAVE_FORMAT_MPEGLAYER3);
  const size_t frames = rate * 3 / 4 + 123;  // not a whole number of MP3 frames
  const std::vector<int16_t> input = tone(rate, channels, frames, 330.0 * rate / 44100);

  const Converted encoded = convertAll(source, mp3, asBytes(input), nonRealTime);
  ASSERT_EQ(encoded.status, MMSYSERR_NOERROR);
  EXPECT_TRUE(encoded.fullBuffersTakenWhole) << "the size figures let output wait in the codec";
  EXPECT_FALSE(contains(encoded.output, "Xing") || contains(encoded.output, "Info") ||
               contains(encoded.output, "ID3") || contains(encoded.output, "TAG"));

  // The same as LAME gives when called straight; its delay and padding
  // say how many samples a decoder must give back.
  const LameEncoded lame = encodeWithLame(input, channels, rate, kbitOf(mp3), nonRealTime ? 2 : 5);
  EXPECT_EQ(encoded.output, lame.mp3);
  const size_t expectedFrames = size_t(lame.delay) + frames + size_t(lame.padding);
  // The format's codec delay is where the input starts in decoded output:
  // the encoder's delay and the decoder's 529 samples.
  const unsigned delay = mp3Record(mp3).nCodecDelay;
  EXPECT_EQ(delay, unsigned(lame.delay) + 529u);
  const size_t spf = samplesPerFrame(rate);

  const Decoded direct = decodeWithMpg123(encoded.output);
  EXPECT_EQ(direct.rate, long(rate));
  EXPECT_EQ(direct.channels, channels);
  EXPECT_EQ(direct.firstFrameKbit * 125, int(mp3.fields().nAvgBytesPerSec));
  EXPECT_TRUE(direct.allFramesAtThatBitrate);
  ASSERT_EQ(direct.samples.size(), expectedFrames * channels);

  const Converted decoded = convertAll(mp3, source, encoded.output);
  ASSERT_EQ(decoded.status, MMSYSERR_NOERROR);
  const std::vector<int16_t> back = asSamples(decoded.output);
  ASSERT_EQ(back.size(), expectedFrames * channels);
  EXPECT_EQ(back, direct.samples);

  // Leave out the first and last frame, where the encoder fades in and out.
  const size_t compared = frames - 2 * spf;
  EXPECT_GT(snrDb(input, spf, back, spf + delay, compared, channels), 30.0);
}

std::string shapeName(const ::testing::TestParamInfo<Shape>& info) {
  const auto [rate, channels, nonRealTime] = info.param;
  return std::to_string(rate) + (channels == 1 ? "Mono" : "Stereo") + (nonRealTime ? "Best" : "Quick");
}

INSTANTIATE_TEST_SUITE_P(EveryRate, Mp3RoundTrip,
                         ::testing::Combine(::testing::Values(8000u, 11025u, 12000u, 16000u, 22050u, 24000u, 32000u,
                                                              44100u, 48000u),
                                            ::testing::Values(uint16_t{1}, uint16_t{2}), ::testing::Bool()),
                         shapeName);

// A chosen bit rate keeps the links' encoder quality: byte for byte what
// LAME gives at quality 5 (real time) and 2 (not), at the low and high ends
// of each MPEG version's bit rates.
TEST(Mp3Encoding, QuickAndSlowKeepTheirQualityAtAChosenBitRate) {
  struct Case {
    uint32_t rate;
    uint16_t channels;
    unsigned kbit;
  };
  for (const Case c : {Case{44100, 2, 320}, Case{44100, 1, 32}, Case{32000, 2, 96}, Case{22050, 1, 8},
                       Case{24000, 2, 160}, Case{11025, 1, 64}, Case{8000, 1, 8}}) {
    const FormatBuffer mp3 = suggestedMp3(c.channels, c.rate, c.kbit);
    ASSERT_EQ(kbitOf(mp3), int(c.kbit)) << c.rate << " Hz";
    const std::vector<int16_t> input = tone(c.rate, c.channels, c.rate / 2, 330.0 * c.rate / 44100);
    for (const bool nonRealTime : {false, true}) {
      SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.kbit) + " kbit/s" +
                   (nonRealTime ? ", slow" : ", quick"));
      const Converted encoded = convertAll(pcm(16, c.channels, c.rate), mp3, asBytes(input), nonRealTime);
      ASSERT_EQ(encoded.status, MMSYSERR_NOERROR);
      EXPECT_EQ(encoded.output, encodeWithLame(input, c.channels, c.rate, int(c.kbit), nonRealTime ? 2 : 5).mp3);
      const Decoded direct = decodeWithMpg123(encoded.output);
      EXPECT_EQ(direct.firstFrameKbit, int(c.kbit));
      EXPECT_TRUE(direct.allFramesAtThatBitrate);
    }
  }
}

TEST(Mp3Sizes, SixteenBitStereoGetsAnEightKilobyteSourceBuffer) {
  const Converted c = convertAll(pcm(16, 2, 44100), suggestedMp3(2, 44100), {});
  ASSERT_EQ(c.status, MMSYSERR_NOERROR);
  EXPECT_EQ(c.sourceBufferBytes, 8192u);
  // 2048 samples complete two frames of at most 418 bytes.
  EXPECT_GE(c.destinationBufferBytes, 2 * 418u);
  EXPECT_LT(c.destinationBufferBytes, 8192u);
}

TEST(Mp3Sizes, DecodingSizesLetEveryPassProduceAndNothingPileUp) {
  const std::vector<int16_t> input = tone(44100, 2, 44100, 440);
  const FormatBuffer mp3 = suggestedMp3(2, 44100);
  const Converted encoded = convertAll(pcm(16, 2, 44100), mp3, asBytes(input));
  const Converted decoded = convertAll(mp3, pcm(16, 2, 44100), encoded.output);
  ASSERT_EQ(decoded.status, MMSYSERR_NOERROR);
  EXPECT_EQ(decoded.destinationBufferBytes, 8192u);
  // More than one frame, so that the first pass already gives out audio.
  EXPECT_GT(decoded.sourceBufferBytes, 418u);
  EXPECT_LT(decoded.sourceBufferBytes, 8192u);
}

TEST(Mp3Encoding, TheHighQualityLinkEncodesDifferently) {
  const std::vector<int16_t> input = tone(44100, 2, 44100, 440);
  const FormatBuffer mp3 = suggestedMp3(2, 44100);
  const Converted quick = convertAll(pcm(16, 2, 44100), mp3, asBytes(input), false);
  const Converted best = convertAll(pcm(16, 2, 44100), mp3, asBytes(input), true);
  ASSERT_EQ(quick.status, MMSYSERR_NOERROR);
  ASSERT_EQ(best.status, MMSYSERR_NOERROR);
  EXPECT_EQ(quick.output.size(), best.output.size());
  EXPECT_NE(quick.output, best.output);
}

TEST(Mp3Encoding, EncodesAtAnyValidBitRateTheDestinationNames) {
  FormatBuffer mp3 = suggestedMp3(2, 44100);
  mp3.record()->nAvgBytesPerSec = 320 * 125;
  const std::vector<int16_t> input = tone(44100, 2, 22050, 440);
  const Converted encoded = convertAll(pcm(16, 2, 44100), mp3, asBytes(input));
  ASSERT_EQ(encoded.status, MMSYSERR_NOERROR);
  EXPECT_EQ(decodeWithMpg123(encoded.output).firstFrameKbit, 320);
}

}  // namespace

namespace {

TEST(Mp3Decoding, DamagedStreamsDecodeWhatTheyHoldWithoutFailingHard) {
  const FormatBuffer mp3 = suggestedMp3(2, 44100);
  const std::vector<int16_t> input = tone(44100, 2, 44100, 440);
  const std::vector<uint8_t> whole = convertAll(pcm(16, 2, 44100), mp3, asBytes(input)).output;
  const size_t wholeFrames = convertAll(mp3, pcm(16, 2, 44100), whole).output.size() / 4;

  // Cut in the middle of a frame.
  const std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(whole.size() / 2 + 100));
  const Converted fromCut = convertAll(mp3, pcm(16, 2, 44100), cut);
  EXPECT_EQ(fromCut.status, MMSYSERR_NOERROR);
  EXPECT_GT(fromCut.output.size() / 4, wholeFrames / 3);
  EXPECT_LT(fromCut.output.size() / 4, wholeFrames);

  // Noise in the middle, and pure noise.
  std::vector<uint8_t> spoiled = whole;
  uint32_t seed = 1;
  for (size_t i = whole.size() / 3; i < whole.size() / 3 + 2000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    spoiled[i] = uint8_t(seed >> 24);
  }
  std::vector<uint8_t> noise(20000);
  for (uint8_t& b : noise) {
    seed = seed * 1664525u + 1013904223u;
    b = uint8_t(seed >> 24);
  }
  for (const std::vector<uint8_t>* bytes : {&spoiled, &noise}) {
    const Converted c = convertAll(mp3, pcm(16, 2, 44100), *bytes);
    EXPECT_EQ(c.output.size() % 4, 0u);
    EXPECT_LE(c.output.size() / 4, wholeFrames + 1152);
  }
}

}  // namespace
