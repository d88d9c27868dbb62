// SPDX-License-Identifier: GPL-3.0-or-later
// The PCM converter through the manager: sample layouts, channel mixes and
// rates, checked by value.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "AcmTestSupport.h"
#include "codecs/WaveFormatRecord.h"

namespace {

// Copies the values' own object representation, so the bytes come out in the host's byte order and
// T must be trivially copyable. Three int16_t values give 6 bytes.
template <typename T>
std::vector<uint8_t> bytesOf(std::initializer_list<T> values) {
  std::vector<uint8_t> bytes(values.size() * sizeof(T));
  std::memcpy(bytes.data(), values.begin(), bytes.size());
  return bytes;
}

// Packs each value as three bytes, lowest first, and drops the top byte. The value must fit 24
// signed bits, or the dropped byte changes it.
std::vector<uint8_t> int24(std::initializer_list<int32_t> values) {
  std::vector<uint8_t> bytes;
  for (int32_t v : values) {
    // The cast to unsigned keeps the two's complement pattern of a negative value: -129 is
    // 0xFFFFFF7F and is stored as 7F FF FF.
    for (int shift : {0, 8, 16}) bytes.push_back(uint8_t(uint32_t(v) >> shift));
  }
  return bytes;
}

// Integer PCM of `bits` in containers of `containerBytes`, frames of `blockAlign` bytes.
// An extensible record with the Ambisonic B-format sub-format of that tag.
FormatBuffer ambisonic(uint16_t subTag, uint16_t bits, uint16_t channels, uint32_t rate) {
  FormatBuffer b = extensible(subTag, bits, channels, rate);
  WAVEFORMATEXTENSIBLE e;
  // The record lives in a byte vector, so it is copied into a real structure, changed there and
  // copied back, rather than accessed through a cast pointer.
  std::memcpy(&e, b.bytes.data(), sizeof e);
  // The sub-format starts with the format tag that extensible() was given. Writing from offset 2
  // keeps that tag and replaces only the tail that tells one family of sub-formats from another.
  std::memcpy(e.SubFormat + 2, WAVE_SUBFORMAT_AMBISONIC_TAIL, sizeof WAVE_SUBFORMAT_AMBISONIC_TAIL);
  std::memcpy(b.bytes.data(), &e, sizeof e);
  return b;
}

// Integer PCM at 8000 Hz whose valid bits, container size and frame size can be set apart from
// each other. A blockAlign of 0 means frames without padding, channels times containerBytes;
// another value is taken as it is, so 16 bits, two channels and a blockAlign of 5 describe four
// bytes of samples and one of padding.
FormatBuffer pcmIn(uint16_t bits, uint16_t containerBytes, uint16_t channels, uint16_t blockAlign = 0) {
  FormatBuffer f = pcm(16, channels, 8000);
  f.record()->wBitsPerSample = bits;
  f.record()->nBlockAlign = blockAlign != 0 ? blockAlign : uint16_t(channels * containerBytes);
  // Derived from the block alignment just stored, so it has to come after it: a 5-byte frame gives
  // 40000 bytes per second.
  f.record()->nAvgBytesPerSec = 8000u * f.record()->nBlockAlign;
  return f;
}

// Values as little-endian integers of `bytes` bytes each.
std::vector<uint8_t> packed(unsigned bytes, std::initializer_list<uint64_t> values) {
  std::vector<uint8_t> out;
  for (uint64_t v : values) {
    // Bytes of the value above the requested width are dropped. With 5 bytes, 0x1234000000 becomes
    // 00 00 00 34 12. The width may be at most 8, since a wider shift of a 64-bit value is
    // undefined.
    for (unsigned i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
  }
  return out;
}

// One conversion with its exact result: input holds whole frames in the layout of source, expected
// holds the bytes wanted in the layout of destination. The name also becomes part of the test's
// name.
struct ByValue {
  std::string name;
  FormatBuffer source;
  FormatBuffer destination;
  std::vector<uint8_t> input;
  std::vector<uint8_t> expected;
};

// GoogleTest finds this overload by argument type and prints the case's name on failure.
void PrintTo(const ByValue& c, std::ostream* os) { *os << c.name; }

constexpr uint32_t kQuad = 0x33;  // front left and right, back left and right
// NaN fails every ordered comparison, so range checks alone may not catch it; the float case
// expects it to become 0.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Expected values come from scaling to the destination's range, rounding to nearest and clipping.
// The 24-bit 0x1234FF over 256 is 4660.996 and gives 4661; the float 0.5 times 32768 gives 16384,
// and 1.5 stops at 32767. The 5.1 mixes fit weights 1 for front, 0.7071 for centre and 0.7071 for
// back, divided by their sum 2.4142: 10000 in front left gives 4142, in the centre 2929 on both
// sides. For quad the sum is 1.7071, so 10000 in back right also gives 4142.
std::vector<ByValue> byValueCases() {
  // In the padding cases the bits below the valid ones are cleared before scaling: with five valid
  // bits 0xFF counts as 0xF8, and (0xF8 - 0x80) * 256 is 30720; with twelve, -1 counts as -16.
  return {
      {"Unsigned8To16",
       pcm(8, 1, 22050),
       pcm(16, 1, 22050),
       {0x00, 0x80, 0xFF, 0x81},
       bytesOf<int16_t>({-32768, 0, 32512, 256})},
      {"SixteenTo8",
       pcm(16, 1, 22050),
       pcm(8, 1, 22050),
       bytesOf<int16_t>({-32768, 0, 32767, 256, -256}),
       {0x00, 0x80, 0xFF, 0x81, 0x7F}},
      {"SixteenUnchanged", pcm(16, 2, 44100), pcm(16, 2, 44100), bytesOf<int16_t>({1, -2, 32767, -32768}),
       bytesOf<int16_t>({1, -2, 32767, -32768})},
      {"TwentyFourRoundsToNearest", pcm(24, 1, 48000), pcm(16, 1, 48000),
       int24({0x123456, 0x1234FF, -8388608, 8388607, -129}), bytesOf<int16_t>({4660, 4661, -32768, 32767, -1})},
      {"ThirtyTwo", pcm(32, 1, 48000), pcm(16, 1, 48000),
       bytesOf<int32_t>({0x12345678, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}),
       bytesOf<int16_t>({4660, -32768, 32767})},
      {"Float32ClipsAndZeroesNaN", ieeeFloat(32, 1, 44100), pcm(16, 1, 44100),
       bytesOf<float>({0.5f, -1.0f, 1.5f, -0.25f, kNaN, -7.0f}),
       bytesOf<int16_t>({16384, -32768, 32767, -8192, 0, -32768})},
      {"Float64", ieeeFloat(64, 1, 44100), pcm(16, 1, 44100), bytesOf<double>({0.25, -0.5, 1e300}),
       bytesOf<int16_t>({8192, -16384, 32767})},
      {"Float32To8", ieeeFloat(32, 1, 44100), pcm(8, 1, 44100), bytesOf<float>({0.5f, -1.0f}), {0xC0, 0x00}},
      {"ExtensiblePcm24", extensible(WAVE_FORMAT_PCM, 24, 1, 96000), pcm(16, 1, 96000), int24({0x123456, -8388608}),
       bytesOf<int16_t>({4660, -32768})},
      {"ExtensibleFloat", extensible(WAVE_FORMAT_IEEE_FLOAT, 32, 2, 48000), pcm(16, 2, 48000),
       bytesOf<float>({0.5f, -0.5f}), bytesOf<int16_t>({16384, -16384})},
      {"AmbisonicPcmAsPcm", ambisonic(WAVE_FORMAT_PCM, 16, 1, 48000), pcm(16, 1, 48000),
       bytesOf<int16_t>({1234, -32768}), bytesOf<int16_t>({1234, -32768})},
      {"AmbisonicFloatAsFloat", ambisonic(WAVE_FORMAT_IEEE_FLOAT, 32, 1, 48000), pcm(16, 1, 48000),
       bytesOf<float>({0.5f, -0.5f}), bytesOf<int16_t>({16384, -16384})},
      // What an encoder of deeper samples is given: every bit of them.
      {"TwentyFourToFloatKeepsEveryBit", pcm(24, 1, 48000), ieeeFloat(32, 1, 48000), int24({0x123457, -8388608, 1}),
       bytesOf<float>({float(0x123457) / 8388608, -1.0f, 1.0f / 8388608})},
      {"StereoToMonoAverages", pcm(16, 2, 44100), pcm(16, 1, 44100),
       bytesOf<int16_t>({1000, -2000, 32767, 32767, -32768, -32768}), bytesOf<int16_t>({-500, 32767, -32768})},
      {"MonoToStereoCopies", pcm(16, 1, 44100), pcm(16, 2, 44100), bytesOf<int16_t>({1234, -32768}),
       bytesOf<int16_t>({1234, 1234, -32768, -32768})},
      {"FiveOneFrontLeftGoesLeft", pcm(16, 6, 48000), pcm(16, 2, 48000), bytesOf<int16_t>({10000, 0, 0, 0, 0, 0}),
       bytesOf<int16_t>({4142, 0})},
      {"FiveOneCentreGoesToBoth", pcm(16, 6, 48000), pcm(16, 2, 48000), bytesOf<int16_t>({0, 0, 10000, 0, 0, 0}),
       bytesOf<int16_t>({2929, 2929})},
      {"FiveOneLowFrequencyIsLeftOut", pcm(16, 6, 48000), pcm(16, 2, 48000), bytesOf<int16_t>({0, 0, 0, 30000, 0, 0}),
       bytesOf<int16_t>({0, 0})},
      {"FiveOneFullScaleNeverClips", pcm(16, 6, 48000), pcm(16, 2, 48000),
       bytesOf<int16_t>({32767, 32767, 32767, 32767, 32767, 32767}), bytesOf<int16_t>({32767, 32767})},
      {"QuadMaskBackRightGoesRight", extensible(WAVE_FORMAT_PCM, 16, 4, 44100, kQuad), pcm(16, 2, 44100),
       bytesOf<int16_t>({0, 0, 0, 10000}), bytesOf<int16_t>({0, 4142})},
      {"EightChannelsToMono", pcm(16, 8, 48000), pcm(16, 1, 48000),
       bytesOf<int16_t>({8000, 8000, 8000, 8000, 8000, 8000, 8000, 8000}), bytesOf<int16_t>({8000})},
      // Bits below the valid ones are padding, whatever they hold.
      {"FiveBitsInAByteAreUnsigned",
       pcmIn(5, 1, 1),
       pcm(16, 1, 8000),
       {0xF8, 0xFF, 0x80, 0x87, 0x00},
       bytesOf<int16_t>({30720, 30720, 0, 0, -32768})},
      {"TwelveBitsInTwoBytes", pcmIn(12, 2, 1), pcm(16, 1, 8000), bytesOf<int16_t>({0x1234, 0x123F, -32768, -1}),
       bytesOf<int16_t>({0x1230, 0x1230, -32768, -16})},
      {"ThirtySixBitsInFiveBytes", pcmIn(36, 5, 1), pcm(16, 1, 8000),
       packed(5, {0x1234000000, 0x1234FF000F, 0x8000000000, 0x7FFFFFFFFF}),
       bytesOf<int16_t>({4660, 4661, -32768, 32767})},
      {"FortyFiveBitsInSixBytes", pcmIn(45, 6, 1), pcm(16, 1, 8000), packed(6, {0x123400000000, 0xC00000000000}),
       bytesOf<int16_t>({4660, -16384})},
      {"FiftyThreeBitsInSevenBytes", pcmIn(53, 7, 1), pcm(16, 1, 8000), packed(7, {0x12340000000000, 0xFFFFFFFFFFFFFF}),
       bytesOf<int16_t>({4660, 0})},
      {"SixtyFourBits", pcmIn(64, 8, 1), pcm(16, 1, 8000),
       packed(8, {0x1234000000000000, 0x8000000000000000, 0x7FFFFFFFFFFFFFFF}),
       bytesOf<int16_t>({4660, -32768, 32767})},
      // A plain record's block alignment that gives each channel a whole
      // wider share gives the container; one that does not ends in padding.
      {"AWiderShareIsTheContainer", pcmIn(16, 3, 2), pcm(16, 2, 8000), packed(3, {0x123400, 0xEDCCFF}),
       bytesOf<int16_t>({0x1234, -0x1234})},
      {"PaddedFramesLeaveTheirPadding",
       pcmIn(16, 2, 2, 5),
       pcm(16, 2, 8000),
       {100, 0, 56, 255, 0x55, 44, 1, 112, 254, 0xAA},
       bytesOf<int16_t>({100, -200, 300, -400})},
      {"SixChannelsKeptAsSix", pcm(24, 6, 48000), pcm(16, 6, 48000), int24({256, 512, 768, 1024, 1280, -256}),
       bytesOf<int16_t>({1, 2, 3, 4, 5, -1})},
  };
}

class PcmByValue : public ::testing::TestWithParam<ByValue> {};

TEST_P(PcmByValue, ConvertsEverySample) {
  const ByValue& c = GetParam();
  const Converted result = convertAll(c.source, c.destination, c.input);
  ASSERT_EQ(result.status, MMSYSERR_NOERROR);
  // Comparing the whole vectors checks the length as well, so a missing or surplus sample fails
  // too.
  EXPECT_EQ(result.output, c.expected);
}

// The generator's result is used as a test name, so the names must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Layouts, PcmByValue, ::testing::ValuesIn(byValueCases()),
                         [](const auto& info) { return info.param.name; });

// A resampling case. The source is 16-bit stereo; bits is the depth of the destination only, and
// snrFloor is the least signal-to-noise ratio in dB that the result must exceed.
struct Rates {
  uint32_t from;
  uint32_t to;
  uint16_t bits;
  bool best;
  double snrFloor;
};

class PcmResampling : public ::testing::TestWithParam<Rates> {};

TEST_P(PcmResampling, KeepsTheToneAndItsLength) {
  const Rates r = GetParam();
  // Half a second and 77 frames more, so the length is no round figure: 24077 frames at 48000 Hz
  // come to 22120.74 at 44100 Hz.
  const size_t frames = r.from / 2 + 77;
  // Below half of the lowest rate in the table, 8000 Hz, so each pair of rates can carry the tone.
  const double hz = 1000;
  const std::vector<int16_t> input = tone(r.from, 2, frames, hz);
  const Converted result = convertAll(pcm(16, 2, r.from), pcm(r.bits, 2, r.to), asBytes(input), r.best);
  ASSERT_EQ(result.status, MMSYSERR_NOERROR);

  // Bytes to samples to stereo frames.
  const size_t outFrames = result.output.size() / (r.bits / 8) / 2;
  const double expectedFrames = double(frames) * r.to / r.from;
  // The exact length is seldom whole, so two frames either way are allowed.
  EXPECT_NEAR(double(outFrames), expectedFrames, 2.0);

  std::vector<int16_t> got;
  if (r.bits == 16) {
    got = asSamples(result.output);
  } else {
    // Unsigned 8-bit samples are centred on 128. This brings them to the 16-bit scale of the ideal
    // tone: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
    for (uint8_t b : result.output) got.push_back(int16_t((int(b) - 128) * 256));
  }
  // The reference is the same tone generated directly at the new rate. Both are compared from the
  // same index, so a delay left in by the resampler would count as noise.
  const std::vector<int16_t> ideal = tone(r.to, 2, outFrames, hz);
  // Away from both ends, where the filter starts and stops.
  const size_t edge = r.to / 50;
  EXPECT_GT(snrDb(ideal, edge, got, edge, outFrames - 2 * edge, 2), r.snrFloor);
}

INSTANTIATE_TEST_SUITE_P(Rates, PcmResampling,
                         ::testing::Values(Rates{48000, 44100, 16, true, 60}, Rates{48000, 44100, 16, false, 30},
                                           Rates{44100, 8000, 16, true, 60}, Rates{8000, 384000, 16, true, 55},
                                           Rates{384000, 11025, 16, false, 30}, Rates{96000, 22050, 8, true, 35}),
                         [](const auto& info) {
                           const Rates& r = info.param;
                           // The mode is part of the name because two cases differ in rates by
                           // nothing else.
                           return std::to_string(r.from) + "To" + std::to_string(r.to) + "Bits" +
                                  std::to_string(r.bits) + (r.best ? "Best" : "Quick");
                         });

struct AboveNyquist {
  uint32_t from;
  uint32_t to;
  double hz;  // above to / 2: nothing of it may reach the output
  bool best;
};

// Root mean square of count samples starting at from. A range past the end throws through at(),
// and count must not be 0, which would give NaN.
double rmsOf(const std::vector<int16_t>& samples, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = from; i < from + count; ++i) sum += double(samples.at(i)) * samples.at(i);
  return std::sqrt(sum / double(count));
}

void PrintTo(const AboveNyquist& c, std::ostream* os) {
  *os << c.from << " Hz to " << c.to << " Hz, a tone of " << c.hz << " Hz";
}

class PcmDownsampling : public ::testing::TestWithParam<AboveNyquist> {};

// A tone the new rate cannot hold must go, not fold back below the new
// Nyquist frequency as an alias; the quick mode too.
TEST_P(PcmDownsampling, LeavesNothingOfAToneAboveTheNewNyquistFrequency) {
  const AboveNyquist c = GetParam();
  const std::vector<int16_t> input = tone(c.from, 1, c.from / 2, c.hz);
  const Converted result = convertAll(pcm(16, 1, c.from), pcm(16, 1, c.to), asBytes(input), c.best);
  ASSERT_EQ(result.status, MMSYSERR_NOERROR);
  const std::vector<int16_t> got = asSamples(result.output);
  const size_t edge = c.to / 50;
  // Makes sure the subtraction below cannot wrap around and that more than half of the output is
  // measured once 20 ms are left out at each end.
  ASSERT_GT(got.size(), 4 * edge);
  // Output against input level, so the result does not depend on the amplitude of the tone. Going
  // from 44100 to 22050 Hz, an unfiltered 13000 Hz tone would fold to 9050 Hz and keep the ratio
  // near 1.
  const double ratio = rmsOf(got, edge, got.size() - 2 * edge) / rmsOf(input, 0, input.size());
  // The small addend keeps the logarithm finite for a silent output, which then reads as -240 dB.
  const double level = 20 * std::log10(ratio + 1e-12);
  // -60 dB is a thousandth of the input's amplitude.
  EXPECT_LT(level, -60.0) << "the tone comes through at " << level << " dB";
}

INSTANTIATE_TEST_SUITE_P(
    Rates, PcmDownsampling,
    ::testing::Values(AboveNyquist{48000, 44100, 23000, false}, AboveNyquist{48000, 44100, 23000, true},
                      AboveNyquist{44100, 22050, 13000, false}, AboveNyquist{44100, 8000, 5000, false},
                      AboveNyquist{96000, 32000, 20000, false}, AboveNyquist{384000, 11025, 9000, false}),
    [](const auto& info) {
      const AboveNyquist& c = info.param;
      // The frequency is cut to an integer because a decimal point is not allowed in a test name.
      return std::to_string(c.from) + "To" + std::to_string(c.to) + "Tone" + std::to_string(int(c.hz)) +
             (c.best ? "Best" : "Quick");
    });

// Depth, channel count and rate all change in one conversion. Only success and length are checked
// here, not sample values.
TEST(PcmChain, TwentyFourBitSixChannelsAtNinetySixKilohertzToCdStereo) {
  const size_t frames = 96000;
  std::vector<uint8_t> input(frames * 6 * 3);
  for (size_t i = 0; i < frames; ++i) {
    // The peak of 4000000 is a little under half of the 24-bit full scale, 8388607. All six
    // channels carry this same value.
    const int32_t v = int32_t(std::lround(4000000 * std::sin(2 * 3.14159265358979 * 500 * double(i) / 96000)));
    for (int c = 0; c < 6; ++c) {
      // Channel c of frame i starts at byte (i * 6 + c) * 3, and its three bytes go in lowest
      // first.
      for (int k = 0; k < 3; ++k) input[(i * 6 + c) * 3 + k] = uint8_t(uint32_t(v) >> (8 * k));
    }
  }
  const Converted result = convertAll(pcm(24, 6, 96000), pcm(16, 2, 44100), input, true);
  ASSERT_EQ(result.status, MMSYSERR_NOERROR);
  // A 16-bit stereo frame is 4 bytes, and one second of input must give one second of output.
  EXPECT_NEAR(double(result.output.size() / 4), 44100.0, 2.0);
}

}  // namespace
