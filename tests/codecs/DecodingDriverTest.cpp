// SPDX-License-Identifier: GPL-3.0-or-later
// The decoding driver through the manager: its module is mapped only when a
// format needs it, its formats are described in the drivers' words, and
// malformed blocks give a failure with a reason, never a crash.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "AcmTestSupport.h"
#include "codecs/DriverFailure.h"

using namespace ondrix::codecs;

namespace {

bool Mapped(const std::string& library) {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str().find(library) != std::string::npos;
}

std::string describe(const FormatBuffer& f) {
  ACMFORMATDETAILSA details{};
  details.cbStruct = sizeof details;
  details.pwfx = const_cast<WAVEFORMATEX*>(f.record());
  details.cbwfx = uint32_t(sizeof(WAVEFORMATEX) + f.record()->cbSize);
  if (f.record()->wFormatTag == WAVE_FORMAT_PCM) details.cbwfx = 16;
  return acmFormatDetailsA(&details, ACM_FORMATDETAILSF_FORMAT) == MMSYSERR_NOERROR ? details.szFormat : "";
}

// The coefficient table of Microsoft ADPCM: samples per block, then seven pairs.
std::vector<uint8_t> msAdpcmExtra(uint16_t samplesPerBlock, uint16_t coefficients) {
  const int16_t table[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
  std::vector<uint8_t> extra = {uint8_t(samplesPerBlock), uint8_t(samplesPerBlock >> 8), uint8_t(coefficients),
                                uint8_t(coefficients >> 8)};
  for (const auto& pair : table)
    for (int16_t c : pair) extra.insert(extra.end(), {uint8_t(c), uint8_t(uint16_t(c) >> 8)});
  return extra;
}

TEST(DecodingDriver, PcmNeverMapsTheDecoderModule) {
  const FormatBuffer source = pcm(16, 2, 44100);
  const std::vector<int16_t> audio = tone(44100, 2, 4410, 440);
  EXPECT_EQ(convertAll(source, suggestedMp3(2, 44100), asBytes(audio)).status, MMSYSERR_NOERROR);
  EXPECT_EQ(describe(source), "44.100 kHz, 16 Bit, Stereo");
  EXPECT_EQ(describe(pcm(16, 1, 500)), "0.500 kHz, 16 Bit, Mono");
  EXPECT_FALSE(Mapped("libondrix_avcodec"));
  EXPECT_FALSE(Mapped("libavcodec"));

  EXPECT_EQ(describe(coded(7, 1, 8000, 1, 8)), "8.000 kHz, \xC2\xB5-Law, Mono");
  EXPECT_TRUE(Mapped("libondrix_avcodec"));
}

TEST(DecodingDriver, DescribesTheFormatsItDecodes) {
  EXPECT_EQ(describe(coded(6, 2, 8000, 2, 8)), "8.000 kHz, A-Law, Stereo");
  EXPECT_EQ(describe(coded(0x11, 1, 8000, 256, 4, {0xF9, 0x01})), "8.000 kHz, IMA ADPCM, Mono");
  EXPECT_EQ(describe(coded(2, 1, 22050, 512, 4, msAdpcmExtra(1012, 7))), "22.050 kHz, Microsoft ADPCM, Mono");
  EXPECT_EQ(describe(coded(0x31, 1, 8000, 65, 0, {0x40, 0x01})), "8.000 kHz, GSM 6.10, Mono");
  EXPECT_EQ(describe(extensible(0x11, 4, 1, 8000)), "");  // its block alignment fits no IMA block
  EXPECT_EQ(describe(coded(0x1234, 1, 8000, 1, 8)), "");
}

TEST(DecodingDriver, DecodesMuLawExactly) {
  // 0xFF and 0x7F are the two zeros of µ-law; 0x80 and 0x00 its extremes.
  const Converted c =
      convertAll(coded(7, 1, 8000, 1, 8), pcm(16, 1, 8000), std::vector<uint8_t>{0xFF, 0x7F, 0x80, 0x00});
  ASSERT_EQ(c.status, MMSYSERR_NOERROR);
  EXPECT_EQ(asSamples(c.output), (std::vector<int16_t>{0, 0, 32124, -32124}));
}

struct Malformed {
  std::string name;
  FormatBuffer source;
  std::vector<uint8_t> blocks;
};

void PrintTo(const Malformed& m, std::ostream* os) { *os << m.name; }

class MalformedAdpcm : public ::testing::TestWithParam<Malformed> {};

// Refused at opening or at converting, with the codec's reason; never a crash.
TEST_P(MalformedAdpcm, FailsWithAReason) {
  const Malformed& m = GetParam();
  takeDriverFailure();
  const Converted c =
      convertAll(m.source, pcm(16, m.source.record()->nChannels, m.source.record()->nSamplesPerSec), m.blocks);
  EXPECT_NE(c.status, MMSYSERR_NOERROR);
  if (m.source.record()->nBlockAlign != 0) {
    const std::string why = takeDriverFailure();
    EXPECT_FALSE(why.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedAdpcm,
    ::testing::Values(Malformed{"BlockAlignmentZero", coded(0x11, 1, 8000, 0, 4, {0xF9, 0x01}),
                                std::vector<uint8_t>(512, 0x11)},
                      Malformed{"CoefficientTableThatLies", coded(2, 1, 8000, 256, 4, msAdpcmExtra(500, 100)),
                                std::vector<uint8_t>(1024, 0x11)},
                      Malformed{"BlockShorterThanItsHeader", coded(2, 1, 8000, 4, 4, msAdpcmExtra(2, 7)),
                                std::vector<uint8_t>(64, 0x11)},
                      Malformed{"ImaBlockShorterThanItsHeader", coded(0x11, 2, 8000, 6, 4, {0x01, 0x00}),
                                std::vector<uint8_t>(60, 0x11)}),
    [](const auto& info) { return info.param.name; });

}  // namespace
