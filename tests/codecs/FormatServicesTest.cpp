// SPDX-License-Identifier: GPL-3.0-or-later
// Format suggestions and descriptions, and the largest format size.

#include <gtest/gtest.h>

#include "codecs/Mp3Frames.h"

#include <cstring>
#include <optional>
#include <string>

#include "AcmTestSupport.h"
#include "codecs/WaveFormatRecord.h"

using namespace ondrix::codecs;

namespace {

// Each flag makes one field of the wanted format binding. A field without its flag is left for the
// driver to fill in.
constexpr uint32_t kTag = ACM_FORMATSUGGESTF_WFORMATTAG;
constexpr uint32_t kChannels = ACM_FORMATSUGGESTF_NCHANNELS;
constexpr uint32_t kRate = ACM_FORMATSUGGESTF_NSAMPLESPERSEC;
constexpr uint32_t kBits = ACM_FORMATSUGGESTF_WBITSPERSAMPLE;

// Builds the record by hand instead of asking the codec for it, so the decoding and description
// cases don't depend on the suggestion code. The flags and codec delay stay 0.
FormatBuffer mp3At(uint16_t channels, uint32_t rate, uint32_t kbit) {
  MPEGLAYER3WAVEFORMAT r{};
  r.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
  r.wfx.nChannels = channels;
  r.wfx.nSamplesPerSec = rate;
  // 125 is 1000 / 8, so 128 kbit gives 16000 bytes per second.
  r.wfx.nAvgBytesPerSec = kbit * 125;
  r.wfx.nBlockAlign = 1;
  r.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
  r.wID = MPEGLAYER3_ID_MPEG;
  r.nFramesPerBlock = 1;
  r.nBlockSize = uint16_t(frameBytes(rate, kbit));
  FormatBuffer b;
  std::memcpy(b.bytes.data(), &r, sizeof r);
  return b;
}

// The fields put into the wanted record, together with the flags that make them count. All fields
// are written, so a 0 without its flag means "any".
struct Wanted {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t bits = 0;
  uint32_t flags = 0;
};

struct Suggestion {
  std::string name;
  FormatBuffer source;
  Wanted wanted;
  std::optional<WAVEFORMATEX> expected;  // none: no driver suggests one
};

// GoogleTest finds this by its name and prints the case's name instead of the raw bytes of the
// struct.
void PrintTo(const Suggestion& s, std::ostream* os) { *os << s.name; }

WAVEFORMATEX fields(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t avg, uint16_t align, uint16_t bits,
                    uint16_t extra) {
  return WAVEFORMATEX{tag, channels, rate, avg, align, bits, extra};
}

// What an MP3 suggestion must show in its fixed fields: a block alignment of 1, 0 bits per sample
// and 12 extra bytes.
WAVEFORMATEX mp3Fields(uint16_t channels, uint32_t rate, uint32_t kbit) {
  return fields(WAVE_FORMAT_MPEGLAYER3, channels, rate, kbit * 125, 1, 0, MPEGLAYER3_WFX_EXTRA_BYTES);
}

WAVEFORMATEX pcmFields(uint16_t bits, uint16_t channels, uint32_t rate) { return pcm(bits, channels, rate).fields(); }

// Bits are binding at 0 here. The case Mp3WithSixteenBits asks for 16 instead and must get no
// suggestion.
Wanted mp3Target(uint16_t channels, uint32_t rate) {
  return {WAVE_FORMAT_MPEGLAYER3, channels, rate, 0, kTag | kChannels | kRate | kBits};
}

// Runs when the suite is instantiated, not inside a test. It joins the hand-written cases with 18
// generated ones, mono and stereo at each of nine rates.
std::vector<Suggestion> suggestionCases() {
  std::vector<Suggestion> cases = {
      {"PcmToMp3OtherChannels", pcm(16, 2, 44100), mp3Target(1, 44100), std::nullopt},
      {"PcmToMp3OtherRate", pcm(16, 2, 44100), mp3Target(2, 48000), std::nullopt},
      {"EightBitToMp3", pcm(8, 2, 44100), mp3Target(2, 44100), std::nullopt},
      {"NinetySixKilohertzToMp3", pcm(16, 2, 96000), mp3Target(2, 96000), std::nullopt},
      {"Mp3WithSixteenBits", pcm(16, 2, 44100), {WAVE_FORMAT_MPEGLAYER3, 2, 44100, 16, kTag | kBits}, std::nullopt},
      {"EightBitTo16",
       pcm(8, 2, 44100),
       {WAVE_FORMAT_PCM, 2, 44100, 16, kTag | kChannels | kRate | kBits},
       pcmFields(16, 2, 44100)},
      {"AnyPcmKeepsEightBits", pcm(8, 1, 11025), {WAVE_FORMAT_PCM, 0, 0, 0, kTag}, pcmFields(8, 1, 11025)},
      {"FloatToAnyPcm", ieeeFloat(32, 2, 48000), {WAVE_FORMAT_PCM, 0, 0, 0, kTag}, pcmFields(16, 2, 48000)},
      {"SurroundToCdStereo",
       pcm(24, 6, 96000),
       {WAVE_FORMAT_PCM, 2, 44100, 16, kTag | kChannels | kRate | kBits},
       pcmFields(16, 2, 44100)},
      {"MonoToStereo", pcm(16, 1, 22050), {WAVE_FORMAT_PCM, 2, 0, 0, kTag | kChannels}, pcmFields(16, 2, 22050)},
      {"SixToFourChannels", pcm(16, 6, 48000), {WAVE_FORMAT_PCM, 4, 0, 0, kChannels}, std::nullopt},
      {"RateAboveRange", pcm(16, 2, 44100), {WAVE_FORMAT_PCM, 0, 384001, 0, kTag | kRate}, std::nullopt},
      {"RateBelowRange", pcm(16, 2, 44100), {WAVE_FORMAT_PCM, 0, 999, 0, kTag | kRate}, std::nullopt},
      {"TwentyFourBitOutput", pcm(16, 2, 44100), {WAVE_FORMAT_PCM, 0, 0, 24, kTag | kBits}, std::nullopt},
      {"Mp3ToPcm",
       mp3At(2, 44100, 128),
       {WAVE_FORMAT_PCM, 2, 44100, 16, kTag | kChannels | kRate | kBits},
       pcmFields(16, 2, 44100)},
      {"Mp3ToAnyPcm", mp3At(1, 22050, 32), {WAVE_FORMAT_PCM, 0, 0, 0, kTag}, pcmFields(16, 1, 22050)},
      {"Mp3ToEightBit", mp3At(2, 44100, 128), {WAVE_FORMAT_PCM, 0, 0, 8, kTag | kBits}, std::nullopt},
      {"Mp3ToOtherRate", mp3At(2, 44100, 128), {WAVE_FORMAT_PCM, 0, 48000, 0, kTag | kRate}, std::nullopt},
  };
  // The bit rates the codec suggests at each of its rates.
  const struct {
    uint32_t rate;
    // Stereo gets twice this figure: 44100 Hz gives 64 kbit in mono and 128 in stereo, or 8000 and
    // 16000 bytes per second.
    uint32_t kbitPerChannel;
  } rates[] = {{8000, 16},  {11025, 24}, {12000, 24}, {16000, 32}, {22050, 32},
               {24000, 32}, {32000, 64}, {44100, 64}, {48000, 64}};
  for (const auto& r : rates) {
    for (uint16_t channels : {1, 2}) {
      // GoogleTest needs names that are unique and made of letters and digits, such as
      // Mp3At44100Stereo.
      cases.push_back({"Mp3At" + std::to_string(r.rate) + (channels == 1 ? "Mono" : "Stereo"),
                       pcm(16, channels, r.rate), mp3Target(channels, r.rate),
                       mp3Fields(channels, r.rate, r.kbitPerChannel * channels)});
    }
  }
  return cases;
}

class Suggest : public ::testing::TestWithParam<Suggestion> {};

TEST_P(Suggest, GivesACompleteFormatAgreeingWithTheWantedFields) {
  const Suggestion& s = GetParam();
  FormatBuffer wanted;
  WAVEFORMATEX* w = wanted.record();
  w->wFormatTag = s.wanted.tag;
  w->nChannels = s.wanted.channels;
  w->nSamplesPerSec = s.wanted.rate;
  w->wBitsPerSample = s.wanted.bits;
  // The record is both question and answer: the driver completes it in place, and the size tells
  // it how much room there is.
  const MMRESULT r = acmFormatSuggest(s.source.record(), w, uint32_t(wanted.bytes.size()), s.wanted.flags);
  // Any failure code will do for a refused case; which one is left open.
  if (!s.expected) {
    EXPECT_NE(r, MMSYSERR_NOERROR);
    return;
  }
  ASSERT_EQ(r, MMSYSERR_NOERROR);
  const WAVEFORMATEX got = wanted.fields();
  // Compares all seven fixed fields at once. Of the extra part only its size is covered here;
  // CarriesTheTwelveByteExtraPart looks at its content.
  EXPECT_EQ(std::memcmp(&got, &*s.expected, sizeof got), 0)
      << "tag " << got.wFormatTag << " ch " << got.nChannels << " rate " << got.nSamplesPerSec << " avg "
      << got.nAvgBytesPerSec << " align " << got.nBlockAlign << " bits " << got.wBitsPerSample << " extra "
      << got.cbSize;
  // And the manager opens exactly that conversion.
  HACMSTREAM stream = nullptr;
  // The query flag only asks whether the conversion is possible. No stream is opened, so there is
  // nothing to close.
  EXPECT_EQ(acmStreamOpen(&stream, s.source.record(), wanted.record(), ACM_STREAMOPENF_QUERY), MMSYSERR_NOERROR);
}

INSTANTIATE_TEST_SUITE_P(Table, Suggest, ::testing::ValuesIn(suggestionCases()),
                         [](const auto& info) { return info.param.name; });

TEST(Mp3Suggestion, CarriesTheTwelveByteExtraPart) {
  const FormatBuffer mp3 = suggestedMp3(2, 44100);
  MPEGLAYER3WAVEFORMAT r;
  // Copied out because the buffer is a plain byte array; the copy covers the fixed fields and the
  // extra part together.
  std::memcpy(&r, mp3.bytes.data(), sizeof r);
  EXPECT_EQ(r.wfx.cbSize, 12);
  EXPECT_EQ(r.wID, MPEGLAYER3_ID_MPEG);
  EXPECT_EQ(r.fdwFlags, MPEGLAYER3_FLAG_PADDING_ISO);
  EXPECT_EQ(r.nBlockSize, 417);  // 144 * 128000 / 44100, without the padding byte
  EXPECT_EQ(r.nFramesPerBlock, 1);
  EXPECT_EQ(r.nCodecDelay, 1105);
}

// The whole record takes 18 fixed bytes and 12 extra, so 30 is just enough and 29 is one short.
// The second call reuses the wanted record, so it also relies on the refused call having left the
// tag usable.
TEST(Mp3Suggestion, NeedsRoomForTheWholeRecord) {
  FormatBuffer wanted;
  wanted.record()->wFormatTag = WAVE_FORMAT_MPEGLAYER3;
  const FormatBuffer source = pcm(16, 2, 44100);
  EXPECT_NE(acmFormatSuggest(source.record(), wanted.record(), 29, kTag), MMSYSERR_NOERROR);
  EXPECT_EQ(acmFormatSuggest(source.record(), wanted.record(), 30, kTag), MMSYSERR_NOERROR);
}

// size goes into cbwfx, the byte count the caller claims for the format. It is set for each case
// so that a record can be passed off as shorter than it is.
struct Description {
  std::string name;
  FormatBuffer format;
  uint32_t size;
  std::string text;  // empty: no driver describes it
  uint32_t support;
};

void PrintTo(const Description& d, std::ostream* os) { *os << d.name; }

// An ordinary CD-quality record in all but its tag, so a refusal can only be due to the tag.
FormatBuffer tagged(uint16_t tag) {
  FormatBuffer f = pcm(16, 2, 44100);
  f.record()->wFormatTag = tag;
  return f;
}

class Describe : public ::testing::TestWithParam<Description> {};

TEST_P(Describe, InTheDriversOwnWords) {
  const Description& d = GetParam();
  ACMFORMATDETAILSA details{};
  details.cbStruct = sizeof details;
  details.dwFormatTag = d.format.fields().wFormatTag;
  // The details struct holds a non-const pointer, although the test only wants the format
  // described.
  details.pwfx = const_cast<WAVEFORMATEX*>(d.format.record());
  details.cbwfx = d.size;
  const MMRESULT r = acmFormatDetailsA(&details, ACM_FORMATDETAILSF_FORMAT);
  if (d.text.empty()) {
    EXPECT_NE(r, MMSYSERR_NOERROR);
    return;
  }
  ASSERT_EQ(r, MMSYSERR_NOERROR);
  EXPECT_EQ(std::string(details.szFormat), d.text);
  EXPECT_EQ(details.dwFormatTag, d.format.fields().wFormatTag);
  EXPECT_EQ(details.fdwSupport, d.support);
}

constexpr uint32_t kConverter = ACMDRIVERDETAILS_SUPPORTF_CONVERTER;
constexpr uint32_t kCodec = ACMDRIVERDETAILS_SUPPORTF_CODEC;

// Sizes count 20 fixed bytes plus the extra part: 20 for plain formats, 32 for MP3 with its 12
// bytes, 42 for extensible with its 22. The last case claims 29 bytes, one less than the 30 an MP3
// record needs, and must be refused. ExtensibleValidBits is described by its 20 valid bits, not
// its 24-bit container.
INSTANTIATE_TEST_SUITE_P(
    Table, Describe,
    ::testing::Values(Description{"CdStereo", pcm(16, 2, 44100), 20, "44.100 kHz, 16 Bit, Stereo", kConverter},
                      Description{"TelephoneMono", pcm(8, 1, 8000), 20, "8.000 kHz, 8 Bit, Mono", kConverter},
                      Description{"Surround", pcm(24, 6, 96000), 20, "96.000 kHz, 24 Bit, 6 Channels", kConverter},
                      Description{"Float", ieeeFloat(32, 2, 48000), 20, "48.000 kHz, 32 Bit Float, Stereo", kConverter},
                      Description{"ExtensibleValidBits", extensible(WAVE_FORMAT_PCM, 24, 2, 88200, 3, 20), 42,
                                  "88.200 kHz, 20 Bit, Stereo", kConverter},
                      Description{"Mp3Stereo", mp3At(2, 44100, 128), 32, "128 kBit/s, 44.100 kHz, Stereo", kCodec},
                      Description{"Mp3Mono", mp3At(1, 8000, 16), 32, "16 kBit/s, 8.000 kHz, Mono", kCodec},
                      Description{"Mp3Lowest", mp3At(1, 11025, 24), 32, "24 kBit/s, 11.025 kHz, Mono", kCodec},
                      Description{"UnknownTag", tagged(0x1234), 20, "", 0},
                      Description{"UnknownSubFormat", extensible(0x1234, 16, 2, 44100), 42, "", 0},
                      Description{"SizeShorterThanTheExtraPart", mp3At(2, 44100, 128), 29, "", 0}),
    [](const auto& info) { return info.param.name; });

// Each call spoils one thing: the query flag, the details pointer, the struct size, then the
// format pointer.
TEST(Describe, RefusesAMisfilledRecord) {
  FormatBuffer f = pcm(16, 2, 44100);
  ACMFORMATDETAILSA details{};
  details.cbStruct = sizeof details;
  details.pwfx = f.record();
  details.cbwfx = 20;
  EXPECT_NE(acmFormatDetailsA(&details, 0), MMSYSERR_NOERROR);
  EXPECT_NE(acmFormatDetailsA(nullptr, ACM_FORMATDETAILSF_FORMAT), MMSYSERR_NOERROR);
  details.cbStruct = 100;
  EXPECT_NE(acmFormatDetailsA(&details, ACM_FORMATDETAILSF_FORMAT), MMSYSERR_NOERROR);
  // Put right again, so that the next call can fail only because of the null format.
  details.cbStruct = sizeof details;
  details.pwfx = nullptr;
  EXPECT_NE(acmFormatDetailsA(&details, ACM_FORMATDETAILSF_FORMAT), MMSYSERR_NOERROR);
  // None of the refused calls may leave a text behind.
  EXPECT_EQ(details.szFormat[0], '\0');
}

TEST(Metrics, LargestFormatHoldsEveryRecordTheDriversReadOrWrite) {
  uint32_t size = 0;
  ASSERT_EQ(acmMetrics(ACM_METRIC_MAX_SIZE_FORMAT, &size), MMSYSERR_NOERROR);
  // Ondrix's format buffers count 20 fixed bytes plus the extra part.
  EXPECT_GE(size, 20u + MPEGLAYER3_WFX_EXTRA_BYTES);
  EXPECT_GE(size, 20u + WAVEFORMATEXTENSIBLE_EXTRA_BYTES);
  // A metric number with no answer and a null place for the result must both fail instead of
  // passing quietly.
  EXPECT_NE(acmMetrics(51, &size), MMSYSERR_NOERROR);
  EXPECT_NE(acmMetrics(ACM_METRIC_MAX_SIZE_FORMAT, nullptr), MMSYSERR_NOERROR);
}

}  // namespace
