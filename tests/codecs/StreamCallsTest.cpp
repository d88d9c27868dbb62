// SPDX-License-Identifier: GPL-3.0-or-later
// The stream calls: headers, the whole-block, start and end flags, output
// that waits in the driver, and every refusal.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AcmTestSupport.h"
#include "codecs/WaveFormatRecord.h"

namespace {

// An open stream with one prepared header over buffers of the given sizes.
class OpenStream {
 public:
  // The header points into the two vectors, so they are sized once here and must not be resized
  // while the object lives. Failures are not reported from here: a test reads `opened` and
  // `prepared` itself.
  OpenStream(const FormatBuffer& source, const FormatBuffer& destination, uint32_t sourceBytes,
             uint32_t destinationBytes, uint32_t openFlags = 0)
      : fSource(sourceBytes), fDestination(destinationBytes) {
    opened = acmStreamOpen(&stream, source.record(), destination.record(), openFlags);
    header.cbStruct = sizeof header;
    header.pbSrc = fSource.data();
    header.cbSrcLength = sourceBytes;
    header.pbDst = fDestination.data();
    header.cbDstLength = destinationBytes;
    // Without an open stream `prepared` keeps its initial error, and the destructor then skips
    // both unprepare and close.
    if (opened == MMSYSERR_NOERROR) prepared = acmStreamPrepareHeader(stream, &header, 0);
  }
  ~OpenStream() {
    if (prepared == MMSYSERR_NOERROR) {
      // convert() leaves the length of its last chunk in the header, but unpreparing wants the
      // prepared length back. The header is released before its stream is closed.
      header.cbSrcLength = uint32_t(fSource.size());
      EXPECT_EQ(acmStreamUnprepareHeader(stream, &header, 0), MMSYSERR_NOERROR);
    }
    if (opened == MMSYSERR_NOERROR) {
      EXPECT_EQ(acmStreamClose(stream, 0), MMSYSERR_NOERROR);
    }
  }

  // Converts `bytes` (at most the source buffer) with `flags`.
  MMRESULT convert(std::span<const uint8_t> bytes, uint32_t flags) {
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    // The length is not checked against the buffer, so the caller has to keep to it.
    if (!bytes.empty()) std::memcpy(fSource.data(), bytes.data(), bytes.size());
    header.cbSrcLength = uint32_t(bytes.size());
    return acmStreamConvert(stream, &header, flags);
  }
  // Copies what the last convert() wrote. The next call reuses the same buffer, so a test that
  // needs the bytes of several calls has to collect them after each one.
  std::vector<uint8_t> produced() const {
    return {fDestination.begin(), fDestination.begin() + header.cbDstLengthUsed};
  }

  HACMSTREAM stream = nullptr;
  ACMSTREAMHEADER header{};
  // Both results start as errors because the destructor decides by them what there is to release.
  MMRESULT opened = MMSYSERR_ERROR;
  MMRESULT prepared = MMSYSERR_ERROR;

 private:
  std::vector<uint8_t> fSource;
  std::vector<uint8_t> fDestination;
};

std::vector<uint8_t> int16Bytes(std::initializer_list<int16_t> values) {
  std::vector<uint8_t> bytes(values.size() * 2);
  std::memcpy(bytes.data(), values.begin(), bytes.size());
  return bytes;
}

TEST(WholeBlocks, FewerBytesThanOneBlockWaitForTheRetryWithoutFlags) {
  OpenStream s(pcm(16, 2, 44100), pcm(16, 1, 44100), 64, 64);
  ASSERT_EQ(s.prepared, MMSYSERR_NOERROR);
  const std::vector<uint8_t> frame = int16Bytes({1000, 3000});

  // A stereo 16-bit frame is 4 bytes, so 3 bytes hold no whole block and the call succeeds without
  // taking anything.
  ASSERT_EQ(s.convert({frame.data(), 3}, ACM_STREAMCONVERTF_BLOCKALIGN), MMSYSERR_NOERROR);
  EXPECT_EQ(s.header.cbSrcLengthUsed, 0u);
  EXPECT_EQ(s.header.cbDstLengthUsed, 0u);

  // Without the flag the driver takes the three bytes and keeps them.
  ASSERT_EQ(s.convert({frame.data(), 3}, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(s.header.cbSrcLengthUsed, 3u);
  EXPECT_EQ(s.header.cbDstLengthUsed, 0u);
  // The next byte completes the frame, even in a whole-block call, and the
  // whole frames after it follow.
  std::vector<uint8_t> more = {frame[3]};
  const std::vector<uint8_t> next = int16Bytes({-10, -20});
  more.insert(more.end(), next.begin(), next.end());
  ASSERT_EQ(s.convert(more, ACM_STREAMCONVERTF_BLOCKALIGN), MMSYSERR_NOERROR);
  EXPECT_EQ(s.header.cbSrcLengthUsed, 5u);
  // The 3 bytes kept earlier and these 5 make two frames, averaged to mono: (1000 + 3000) / 2 =
  // 2000 and (-10 - 20) / 2 = -15.
  EXPECT_EQ(s.produced(), int16Bytes({2000, -15}));
}

TEST(WholeBlocks, AWholeBlockCallTakesOnlyWholeBlocks) {
  OpenStream s(pcm(16, 2, 44100), pcm(16, 2, 44100), 64, 64);
  ASSERT_EQ(s.convert(int16Bytes({1, 2, 3}), ACM_STREAMCONVERTF_BLOCKALIGN), MMSYSERR_NOERROR);
  // Of the 6 bytes offered, the last 2 are half a frame. They are not taken, and the caller would
  // have to offer them again.
  EXPECT_EQ(s.header.cbSrcLengthUsed, 4u);
  EXPECT_EQ(s.produced(), int16Bytes({1, 2}));
}

TEST(WholeBlocks, TheEncoderWaitsForAWholeSampleFrameToo) {
  OpenStream s(pcm(16, 2, 44100), suggestedMp3(2, 44100), 8192, 2048);
  ASSERT_EQ(s.prepared, MMSYSERR_NOERROR);
  const uint8_t bytes[3] = {1, 2, 3};
  // The block that counts is the source's 4-byte PCM frame, not an MP3 frame: 3 bytes are left
  // with the caller.
  ASSERT_EQ(s.convert(bytes, ACM_STREAMCONVERTF_BLOCKALIGN), MMSYSERR_NOERROR);
  EXPECT_EQ(s.header.cbSrcLengthUsed, 0u);
  EXPECT_EQ(s.header.cbDstLengthUsed, 0u);
}

TEST(EndFlag, AnIncompleteLastBlockIsTakenAndHoldsNoSample) {
  OpenStream s(pcm(16, 2, 44100), pcm(16, 2, 44100), 64, 64);
  ASSERT_EQ(s.convert(int16Bytes({7, 8, 9}), ACM_STREAMCONVERTF_BLOCKALIGN | ACM_STREAMCONVERTF_END), MMSYSERR_NOERROR);
  EXPECT_EQ(s.header.cbSrcLengthUsed, 6u);
  EXPECT_EQ(s.produced(), int16Bytes({7, 8}));
}

// Output that does not fit waits in the driver, whatever the buffer sizes.
struct Squeeze {
  std::string name;
  FormatBuffer source;
  FormatBuffer destination;
  // Kept small on purpose: 10 bytes is not even a multiple of the 4-byte frame.
  uint32_t destinationBytes;
};

void PrintTo(const Squeeze& s, std::ostream* os) { *os << s.name; }

class OutputWaits : public ::testing::TestWithParam<Squeeze> {};

TEST_P(OutputWaits, NoByteIsDroppedWhenTheDestinationIsTooSmall) {
  const Squeeze& q = GetParam();
  const WAVEFORMATEX in = q.source.fields();
  const std::vector<int16_t> samples = tone(in.nSamplesPerSec, in.nChannels, 20000, 440);
  const std::span<const uint8_t> input = asBytes(samples);
  const Converted roomy = convertAll(q.source, q.destination, input);
  ASSERT_EQ(roomy.status, MMSYSERR_NOERROR);

  OpenStream s(q.source, q.destination, 8192, q.destinationBytes);
  ASSERT_EQ(s.prepared, MMSYSERR_NOERROR);
  std::vector<uint8_t> output;
  size_t next = 0;
  for (int calls = 0; calls < 100000; ++calls) {
    const size_t chunk = std::min<size_t>(8192, input.size() - next);
    const bool end = next + chunk == input.size();
    ASSERT_EQ(s.convert(input.subspan(next, chunk), ACM_STREAMCONVERTF_BLOCKALIGN | (end ? ACM_STREAMCONVERTF_END : 0)),
              MMSYSERR_NOERROR);
    if (chunk > 0) {
      ASSERT_GT(s.header.cbSrcLengthUsed, 0u);
    }
    next += s.header.cbSrcLengthUsed;
    const std::vector<uint8_t> got = s.produced();
    output.insert(output.end(), got.begin(), got.end());
    if (end && s.header.cbSrcLengthUsed == chunk && got.empty()) break;
  }
  EXPECT_EQ(output, roomy.output);
}

INSTANTIATE_TEST_SUITE_P(Drivers, OutputWaits,
                         ::testing::Values(Squeeze{"PcmCopy", pcm(16, 2, 44100), pcm(16, 2, 44100), 10},
                                           Squeeze{"PcmResample", pcm(16, 2, 44100), pcm(16, 1, 48000), 100},
                                           Squeeze{"Mp3Encode", pcm(16, 2, 44100), suggestedMp3(2, 44100), 100}),
                         [](const auto& info) { return info.param.name; });

TEST(OutputWaits, DecodedFramesLargerThanTheDestinationComeOutWhole) {
  const std::vector<int16_t> samples = tone(44100, 2, 20000, 440);
  const FormatBuffer mp3 = suggestedMp3(2, 44100);
  const Converted encoded = convertAll(pcm(16, 2, 44100), mp3, asBytes(samples));
  const Converted roomy = convertAll(mp3, pcm(16, 2, 44100), encoded.output);

  // An MPEG-1 Layer III frame decodes to 1152 stereo frames, 4608 bytes, so one frame needs
  // several calls with this destination.
  OpenStream s(mp3, pcm(16, 2, 44100), 8192, 1000);
  std::vector<uint8_t> output;
  std::span<const uint8_t> rest(encoded.output);
  // The test on `calls` forces a first call, since the output length is zero before any
  // conversion. After that the loop ends when the input is used up and a call returned nothing.
  for (int calls = 0; calls < 100000 && !(rest.empty() && s.header.cbDstLengthUsed == 0 && calls > 0); ++calls) {
    const std::span<const uint8_t> chunk = rest.first(std::min<size_t>(rest.size(), 8192));
    ASSERT_EQ(s.convert(chunk, rest.size() <= 8192 ? ACM_STREAMCONVERTF_END : 0), MMSYSERR_NOERROR);
    rest = rest.subspan(s.header.cbSrcLengthUsed);
    const std::vector<uint8_t> got = s.produced();
    output.insert(output.end(), got.begin(), got.end());
  }
  EXPECT_EQ(output, roomy.output);
}

TEST(StartFlag, BeginsAfreshDroppingWhatTheDriverHeld) {
  const std::vector<int16_t> first = tone(44100, 2, 10000, 440);
  const std::vector<int16_t> second = tone(44100, 2, 10000, 1000);
  const FormatBuffer mp3 = suggestedMp3(2, 44100);
  const Converted alone = convertAll(pcm(16, 2, 44100), mp3, asBytes(second));

  // Both buffers must do for a single call: 10000 stereo frames are exactly 40000 bytes, and the
  // whole encoded result has to fit in the destination.
  OpenStream s(pcm(16, 2, 44100), mp3, 40000, 20000);
  // 10000 frames are 8 MP3 frames of 1152 and 784 over, so the encoder is left holding audio. Its
  // output is ignored.
  ASSERT_EQ(s.convert(asBytes(first), ACM_STREAMCONVERTF_BLOCKALIGN), MMSYSERR_NOERROR);
  // The start flag must discard that remainder before the new audio is encoded, and the end flag
  // flushes within the same call. Any trace of the first tone would make the bytes differ from
  // `alone`.
  ASSERT_EQ(s.convert(asBytes(second), ACM_STREAMCONVERTF_START | ACM_STREAMCONVERTF_END), MMSYSERR_NOERROR);
  EXPECT_EQ(s.header.cbSrcLengthUsed, asBytes(second).size());
  EXPECT_EQ(s.produced(), alone.output);
}

TEST(EndFlag, NewAudioAfterTheEndStartsAfresh) {
  const std::vector<int16_t> samples = tone(22050, 1, 5000, 440);
  const FormatBuffer mp3 = suggestedMp3(1, 22050);
  const Converted alone = convertAll(pcm(16, 1, 22050), mp3, asBytes(samples));

  OpenStream s(pcm(16, 1, 22050), mp3, 10000, 10000);
  // The second round passes no start flag, so the end flag of the first must itself have reset the
  // stream.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(s.convert(asBytes(samples), ACM_STREAMCONVERTF_END), MMSYSERR_NOERROR);
    EXPECT_EQ(s.produced(), alone.output) << "round " << round;
    // Ending again without input must give nothing, neither a repeated flush nor an empty
    // encoder's padding.
    ASSERT_EQ(s.convert({}, ACM_STREAMCONVERTF_END), MMSYSERR_NOERROR);
    EXPECT_EQ(s.header.cbDstLengthUsed, 0u);
  }
}

// Records no reader can make sense of.
struct Malformed {
  std::string name;
  FormatBuffer format;
};

void PrintTo(const Malformed& m, std::ostream* os) { *os << m.name; }

// Takes the format by value, so the change touches a copy and the callers' base records can serve
// many cases.
template <typename Change>
Malformed changed(std::string name, FormatBuffer f, Change change) {
  change(*f.record());
  return {std::move(name), f};
}

std::vector<Malformed> malformedCases() {
  const FormatBuffer cd = pcm(16, 2, 44100);
  const FormatBuffer mp3 = suggestedMp3(2, 44100);
  return {
      changed("NoChannels", cd, [](WAVEFORMATEX& w) { w.nChannels = 0; }),
      changed("NoRate", cd, [](WAVEFORMATEX& w) { w.nSamplesPerSec = 0; }),
      changed("NoBits", cd, [](WAVEFORMATEX& w) { w.wBitsPerSample = 0; }),
      changed("SixtyFiveBits", cd, [](WAVEFORMATEX& w) { w.wBitsPerSample = 65; }),
      changed("BlockAlignTooSmall", cd, [](WAVEFORMATEX& w) { w.nBlockAlign = 3; }),
      changed("BlockAlignZero", cd, [](WAVEFORMATEX& w) { w.nBlockAlign = 0; }),
      changed("ChannelsOverflowTheBlock", cd, [](WAVEFORMATEX& w) { w.nChannels = 65535; }),
      changed("SixteenBitFloat", ieeeFloat(32, 2, 44100),
              [](WAVEFORMATEX& w) {
                w.wBitsPerSample = 16;
                w.nBlockAlign = 4;
              }),
      changed("Mp3NoChannels", mp3, [](WAVEFORMATEX& w) { w.nChannels = 0; }),
      changed("Mp3NoRate", mp3, [](WAVEFORMATEX& w) { w.nSamplesPerSec = 0; }),
      changed("Mp3BlockAlignZero", mp3, [](WAVEFORMATEX& w) { w.nBlockAlign = 0; }),
      changed("Mp3HugeExtra", mp3, [](WAVEFORMATEX& w) { w.cbSize = 65535; }),
      changed("ExtensibleShortExtra", extensible(WAVE_FORMAT_PCM, 16, 2, 44100),
              [](WAVEFORMATEX& w) { w.cbSize = 10; }),
      changed("ExtensibleValidBitsAboveContainer", extensible(WAVE_FORMAT_PCM, 16, 2, 44100, 3, 24),
              [](WAVEFORMATEX&) {}),
  };
}

class Refusal : public ::testing::TestWithParam<Malformed> {};

TEST_P(Refusal, EveryCallRefusesTheRecord) {
  const FormatBuffer& bad = GetParam().format;
  const FormatBuffer good = pcm(16, 2, 44100);
  FormatBuffer wanted = pcm(16, 2, 44100);
  EXPECT_NE(acmFormatSuggest(bad.record(), wanted.record(), 64, ACM_FORMATSUGGESTF_WFORMATTAG), MMSYSERR_NOERROR);

  // Starts as a non-null value that is no stream, so the null check after the call proves that a
  // failed open clears the handle.
  HACMSTREAM stream = reinterpret_cast<HACMSTREAM>(&wanted);
  EXPECT_NE(acmStreamOpen(&stream, bad.record(), good.record(), 0), MMSYSERR_NOERROR);
  EXPECT_EQ(stream, nullptr);
  EXPECT_NE(acmStreamOpen(&stream, good.record(), bad.record(), 0), MMSYSERR_NOERROR);
  EXPECT_NE(acmStreamOpen(&stream, bad.record(), suggestedMp3(2, 44100).record(), 0), MMSYSERR_NOERROR);
  EXPECT_EQ(stream, nullptr);

  ACMFORMATDETAILSA details{};
  details.cbStruct = sizeof details;
  details.pwfx = const_cast<WAVEFORMATEX*>(bad.record());
  details.cbwfx = 64;
  EXPECT_NE(acmFormatDetailsA(&details, ACM_FORMATDETAILSF_FORMAT), MMSYSERR_NOERROR);
}

INSTANTIATE_TEST_SUITE_P(Formats, Refusal, ::testing::ValuesIn(malformedCases()),
                         [](const auto& info) { return info.param.name; });

TEST(Refusal, ConversionsNoDriverMakes) {
  FormatBuffer oddBitrate = suggestedMp3(2, 44100);
  oddBitrate.record()->nAvgBytesPerSec = 100 * 125;  // no MPEG-1 bit rate
  FormatBuffer mp3At48 = suggestedMp3(2, 48000);
  const struct {
    const char* name;
    FormatBuffer source, destination;
  } cases[] = {
      {"Mp3AtAnotherRate", pcm(16, 2, 44100), mp3At48},
      {"Mp3AtAnOddBitRate", pcm(16, 2, 44100), oddBitrate},
      {"Mp3FromEightBits", pcm(8, 2, 44100), suggestedMp3(2, 44100)},
      {"Mp3ToEightBits", suggestedMp3(2, 44100), pcm(8, 2, 44100)},
      {"NineChannels", pcm(16, 9, 44100), pcm(16, 2, 44100)},
      {"RateBelowRange", pcm(16, 2, 999), pcm(16, 2, 44100)},
      {"TwentyFourBitOutput", pcm(16, 2, 44100), pcm(24, 2, 44100)},
      {"UnknownTag",
       [] {
         FormatBuffer f = pcm(16, 2, 44100);
         f.record()->wFormatTag = 0x1234;
         return f;
       }(),
       pcm(16, 2, 44100)},
  };
  for (const auto& c : cases) {
    HACMSTREAM stream = nullptr;
    EXPECT_EQ(acmStreamOpen(&stream, c.source.record(), c.destination.record(), 0), ACMERR_NOTPOSSIBLE) << c.name;
    EXPECT_EQ(stream, nullptr) << c.name;
  }
}

TEST(Misuse, TheCallsAnswerWithCodes) {
  const FormatBuffer cd = pcm(16, 2, 44100);
  HACMSTREAM none = nullptr;
  uint32_t bytes = 0;
  ACMSTREAMHEADER loose{};
  loose.cbStruct = sizeof loose;
  EXPECT_NE(acmStreamOpen(nullptr, cd.record(), cd.record(), 0), MMSYSERR_NOERROR);
  // A query opens nothing, so it needs no place for a handle. The same call without the flag is
  // refused just above.
  EXPECT_EQ(acmStreamOpen(nullptr, cd.record(), cd.record(), ACM_STREAMOPENF_QUERY), MMSYSERR_NOERROR);
  EXPECT_NE(acmStreamOpen(&none, cd.record(), cd.record(), 0x100), MMSYSERR_NOERROR);
  EXPECT_NE(acmStreamSize(none, 8192, &bytes, ACM_STREAMSIZEF_SOURCE), MMSYSERR_NOERROR);
  EXPECT_NE(acmStreamPrepareHeader(none, &loose, 0), MMSYSERR_NOERROR);
  EXPECT_NE(acmStreamConvert(none, &loose, 0), MMSYSERR_NOERROR);
  EXPECT_NE(acmStreamUnprepareHeader(none, &loose, 0), MMSYSERR_NOERROR);
  EXPECT_NE(acmStreamClose(none, 0), MMSYSERR_NOERROR);

  OpenStream s(cd, cd, 64, 64);
  ASSERT_EQ(s.prepared, MMSYSERR_NOERROR);
  EXPECT_TRUE(s.header.fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED);
  EXPECT_NE(acmStreamSize(s.stream, 8192, &bytes, 2), MMSYSERR_NOERROR);
  EXPECT_NE(acmStreamSize(s.stream, 8192, nullptr, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(acmStreamPrepareHeader(s.stream, &s.header, 0), ACMERR_BUSY);
  EXPECT_NE(acmStreamConvert(s.stream, &s.header, 0x1000), MMSYSERR_NOERROR);
  // `loose` has its size set but was never prepared, which is told apart from a bad argument by
  // its own code.
  EXPECT_EQ(acmStreamConvert(s.stream, &loose, 0), ACMERR_UNPREPARED);
  s.header.cbSrcLength = 65;  // more than was prepared
  EXPECT_NE(acmStreamConvert(s.stream, &s.header, 0), MMSYSERR_NOERROR);
  s.header.cbSrcLength = 32;  // not the prepared length
  EXPECT_NE(acmStreamUnprepareHeader(s.stream, &s.header, 0), MMSYSERR_NOERROR);
  EXPECT_NE(acmStreamUnprepareHeader(s.stream, &s.header, 1), MMSYSERR_NOERROR);

  // A header prepared on one stream is not another stream's.
  OpenStream other(cd, cd, 64, 64);
  // Restores the prepared length, so the wrong stream is the only reason left for the two
  // refusals.
  s.header.cbSrcLength = 64;
  EXPECT_NE(acmStreamConvert(other.stream, &s.header, 0), MMSYSERR_NOERROR);
  EXPECT_NE(acmStreamUnprepareHeader(other.stream, &s.header, 0), MMSYSERR_NOERROR);

  // The copy carries over the prepared status and the buffers; only the stated size, smaller than
  // the structure, is wrong.
  ACMSTREAMHEADER shortHeader = s.header;
  shortHeader.cbStruct = 80;
  EXPECT_NE(acmStreamConvert(s.stream, &shortHeader, 0), MMSYSERR_NOERROR);
  ACMSTREAMHEADER empty{};
  empty.cbStruct = sizeof empty;
  EXPECT_NE(acmStreamPrepareHeader(s.stream, &empty, 0), MMSYSERR_NOERROR);
  // The refused close must leave the stream open: the destructors still unprepare and close both
  // streams and expect success.
  EXPECT_NE(acmStreamClose(s.stream, 1), MMSYSERR_NOERROR);
}

}  // namespace
