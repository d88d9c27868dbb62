// SPDX-License-Identifier: GPL-3.0-or-later
// Suggestions, conversion paths and format descriptions, through the real codecs.

#include <gtest/gtest.h>

#include "ConvertTestSupport.h"
#include "convert/FormatDetails.h"
#include "convert/FormatServices.h"
#include "stream/LibraryError.h"
#include "wave/WaveFormatList.h"

using namespace ondrix::convert;
using namespace ondrix::stream;
using namespace ondrix::wave;

namespace {

// A complete format for a layout as a file would carry it.
std::unique_ptr<WaveFormat> SourceFormat(const PcmLayout& Layout) {
  const Bytes record = FmtRecord(Layout);
  auto f = WaveFormat::CreateDefault();
  // Reserve asks for two bytes more than the record holds, and only the record is copied. The
  // sizes expected further down follow the same pattern: 20 for PCM, whose WAVEFORMATEX takes 18
  // bytes, and 32 for MPEG Layer-3, whose record takes 30.
  f->Reserve(static_cast<std::int32_t>(record.size() + 2));
  std::memcpy(f->Data(), record.data(), record.size());
  // The fields were written straight into the memory and not through the setters, so MarkLoaded
  // has to come after the copy.
  f->MarkLoaded();
  return f;
}

// Joins the four compared fields into one string, so that a failed comparison shows the whole step
// at once.
std::string Describe(const WaveFormat& F) {
  return std::to_string(F.FormatTag()) + "/" + std::to_string(F.Channels()) + "/" + std::to_string(F.SamplesPerSec()) +
         "/" + std::to_string(F.BitsPerSample());
}

struct PathCase {
  const char* Name;
  // Filled in the order tag, channels, rate, bits: {1, 2, 44100, 16} is 16-bit stereo PCM.
  PcmLayout Source;
  std::vector<std::string> Steps;  // tag/channels/rate/bits of each step
};

class ConversionPathTo : public testing::TestWithParam<PathCase> {};

}  // namespace

// Asks for the path once per source layout and compares every step with the expected list. The
// source itself is not among the steps, and the last one is the target format.
TEST_P(ConversionPathTo, Mp3TargetOfTheDefaults) {
  auto source = SourceFormat(GetParam().Source);
  auto target = Mp3Target();
  // The result has three outcomes that callers must tell apart: no object when there is no path,
  // an empty path when nothing needs converting, and otherwise the steps in order.
  auto path = FormatServices::ConversionPath(*source, *target);
  ASSERT_TRUE(path);
  std::vector<std::string> steps;
  for (std::size_t i = 0; i < path->Count(); ++i) {
    // Each step is the source of the one after it, and an incomplete source is refused, so a step
    // with open fields would break the path.
    EXPECT_TRUE(path->Items(i).IsComplete());
    steps.push_back(Describe(path->Items(i)));
  }
  EXPECT_EQ(steps, GetParam().Steps);
  // The last step is the codec's complete MPEG Layer-3 record with its 12 extra bytes.
  EXPECT_EQ(path->Last().Size(), 32);
  EXPECT_GT(path->Last().AvgBytesPerSec(), 0u);
}

// Shows which sources need a step before the encoder. 8-bit mono at 11025 Hz goes to 1/2/44100/16
// first, where channels, rate and depth change in a single step. Float stereo at 44100 Hz is
// encoded directly, while 32-bit integer mono at that rate passes through float.
INSTANTIATE_TEST_SUITE_P(
    Sources, ConversionPathTo,
    testing::Values(PathCase{"Pcm16Stereo44k", {1, 2, 44100, 16}, {"85/2/44100/0"}},
                    PathCase{"Pcm8Mono11k", {1, 1, 11025, 8}, {"1/2/44100/16", "85/2/44100/0"}},
                    // Deeper sources reach the encoder as 32-bit float, at their depth.
                    PathCase{"Pcm24Stereo96k", {1, 2, 96000, 24}, {"3/2/44100/32", "85/2/44100/0"}},
                    PathCase{"Float32Stereo48k", {3, 2, 48000, 32}, {"3/2/44100/32", "85/2/44100/0"}},
                    PathCase{"Float32Stereo44k", {3, 2, 44100, 32}, {"85/2/44100/0"}},
                    PathCase{"Pcm32Mono44k", {1, 1, 44100, 32}, {"3/2/44100/32", "85/2/44100/0"}},
                    PathCase{"Extensible6Channels", {0xFFFE, 6, 44100, 16}, {"1/2/44100/16", "85/2/44100/0"}}),
    [](const testing::TestParamInfo<PathCase>& Info) { return Info.param.Name; });

// Covers both ways to need no conversion: a target with no field set, and one whose set fields
// equal those of the source. Both give a path that exists and is empty, not a missing one.
TEST(ConversionPath, IsEmptyWhenNothingNeedsConverting) {
  auto source = PcmFormat(2, 44100, 16);
  auto none = WaveFormat::CreateDefault();
  auto path = FormatServices::ConversionPath(*source, *none);
  ASSERT_TRUE(path);
  EXPECT_TRUE(path->Empty());

  // Tag and rate stay unset here, so they ask for nothing; 2 channels and 16 bits already match
  // the source.
  auto same = WaveFormat::CreateDefault();
  same->SetChannels(2);
  same->SetBitsPerSample(16);
  path = FormatServices::ConversionPath(*source, *same);
  ASSERT_TRUE(path);
  EXPECT_TRUE(path->Empty());
}

TEST(ConversionPath, DecodesMp3ToPcm) {
  auto source = PcmFormat(2, 44100, 16);
  // The MPEG Layer-3 format becomes the source below, so it has to be the complete record that
  // Suggest returns.
  auto mp3 = FormatServices::Suggest(*source, *Mp3Target());
  ASSERT_TRUE(mp3);
  auto pcm = WaveFormat::CreateDefault();
  // Only tag and depth are asked for. The expected step takes its 2 channels and 44100 Hz from the
  // source.
  pcm->SetFormatTag(1);
  pcm->SetBitsPerSample(16);
  auto path = FormatServices::ConversionPath(*mp3, *pcm);
  ASSERT_TRUE(path);
  // Stops the test before First is called on a path that may have no step.
  ASSERT_EQ(path->Count(), 1u);
  EXPECT_EQ(Describe(path->First()), "1/2/44100/16");
}

TEST(ConversionPath, GivesNoneWhenNoStepBringsTheTargetNearer) {
  // The codec refuses MPEG Layer-3 at 96 kHz, and 16-bit PCM at the target's
  // rate and channels is the source itself: the search must stop.
  auto source = PcmFormat(2, 96000, 16);
  EXPECT_FALSE(FormatServices::ConversionPath(*source, *Mp3Target(2, 96000)));
  // No codec makes 7 channels of MPEG Layer-3.
  EXPECT_FALSE(FormatServices::ConversionPath(*PcmFormat(2, 44100, 16), *Mp3Target(7, 44100)));
}

// With only the tag set, both calls throw. A missing result is kept for a valid question that has
// no answer.
TEST(ConversionPath, RefusesAnIncompleteSource) {
  auto partial = WaveFormat::CreateDefault();
  partial->SetFormatTag(85);
  EXPECT_THROW(FormatServices::ConversionPath(*partial, *Mp3Target()), LibraryError);
  EXPECT_THROW(FormatServices::Suggest(*partial, *Mp3Target()), LibraryError);
}

TEST(Suggest, AsksNothingOfTheCodecsWithoutABasicField) {
  auto source = PcmFormat(2, 44100, 16);
  auto none = WaveFormat::CreateDefault();
  EXPECT_FALSE(FormatServices::Suggest(*source, *none));
}

// The derived fields follow from the given ones: 1 channel of 8 bits makes a block of 1 byte, and
// 22050 blocks a second make 22050 bytes a second.
TEST(Suggest, CompletesThePcmFieldsItIsGiven) {
  auto source = PcmFormat(2, 44100, 16);
  auto wanted = WaveFormat::CreateDefault();
  wanted->SetFormatTag(1);
  wanted->SetChannels(1);
  wanted->SetSamplesPerSec(22050);
  wanted->SetBitsPerSample(8);
  auto suggestion = FormatServices::Suggest(*source, *wanted);
  ASSERT_TRUE(suggestion);
  EXPECT_EQ(Describe(*suggestion), "1/1/22050/8");
  EXPECT_EQ(suggestion->BlockAlign(), 1);
  EXPECT_EQ(suggestion->AvgBytesPerSec(), 22050u);
  EXPECT_EQ(suggestion->Size(), 20);
}

// Separates three inputs: a known format gets a text and its flags, a complete record with an
// unknown tag gets zeros and an empty text, and an incomplete format throws.
TEST(FormatDetails, DescribeKnownFormatsAndNothingElse) {
  auto pcm = PcmFormat(2, 44100, 16);
  FormatDetails pcmDetails(*pcm);
  EXPECT_EQ(pcmDetails.FormatTag, 1u);
  EXPECT_EQ(pcmDetails.Description, "44.100 kHz, 16 Bit, Stereo");

  auto mp3 = FormatServices::Suggest(*pcm, *Mp3Target());
  ASSERT_TRUE(mp3);
  FormatDetails mp3Details(*mp3);
  EXPECT_EQ(mp3Details.FormatTag, 85u);
  EXPECT_EQ(mp3Details.Description, "128 kBit/s, 44.100 kHz, Stereo");
  // Support is a set of flags, so the one bit is tested and not the whole value.
  EXPECT_TRUE(mp3Details.Support & dsCodec);

  auto unknown = PcmFormat(2, 44100, 16);
  // Only the tag changes in an otherwise complete PCM record, so the tag alone makes the format
  // unknown.
  unknown->Data()->wFormatTag = 0x1234;
  unknown->MarkLoaded();
  FormatDetails unknownDetails(*unknown);
  EXPECT_EQ(unknownDetails.FormatTag, 0u);
  EXPECT_EQ(unknownDetails.Support, 0);
  EXPECT_EQ(unknownDetails.Description, "");

  auto partial = WaveFormat::CreateDefault();
  partial->SetFormatTag(1);
  // The braces matter: FormatDetails(*partial) as a statement would declare a pointer named
  // partial and construct nothing, so nothing could throw.
  EXPECT_THROW(FormatDetails{*partial}, LibraryError);
}
