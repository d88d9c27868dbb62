// SPDX-License-Identifier: GPL-3.0-or-later
// The conversion stream in both directions over a stream in memory, through
// the real codecs: every source byte and every byte the codec held back must
// come out.

#include <gtest/gtest.h>

#include "../convert/ChainTestSupport.h"
#include "convert/ConversionStream.h"
#include "convert/FormatServices.h"
#include "stream/LibraryError.h"

using namespace ondrix::convert;
using namespace ondrix::stream;
using namespace ondrix::wave;

namespace {

// Writes Data into Stream in blocks of BlockSize, as the batch does.
void WriteAll(Stream& stream, const Bytes& Data, std::size_t BlockSize = 8000) {
  for (std::size_t at = 0; at < Data.size(); at += BlockSize) {
    const std::size_t n = std::min(BlockSize, Data.size() - at);
    ASSERT_EQ(stream.Write(MakeBlock(Data.data() + at, static_cast<std::int64_t>(n))), std::int64_t(n));
  }
}

// Reads Stream to its end in blocks of BlockSize.
Bytes ReadAll(Stream& stream, std::size_t BlockSize = 8000) {
  Bytes out;
  Bytes block(BlockSize);
  for (;;) {
    const std::int64_t n = stream.Read(MakeBlock(block.data(), static_cast<std::int64_t>(block.size())));
    EXPECT_GE(n, 0);
    if (n <= 0) return out;
    out.insert(out.end(), block.begin(), block.begin() + n);
  }
}

// Bytes of 16-bit stereo 44.1 kHz frames, plus Extra bytes of a partial frame.
Bytes StereoTone(std::int64_t Frames, int Extra = 0) {
  Bytes b = Tone({1, 2, 44100, 16}, Frames);
  b.insert(b.end(), static_cast<std::size_t>(Extra), 0);
  return b;
}

struct LengthCase {
  std::int64_t Frames;
  int Extra;  // bytes of a partial last frame
};

void PrintTo(const LengthCase& Case, std::ostream* Out) {
  *Out << Case.Frames << " frames and " << Case.Extra << " bytes";
}

class PcmWriterLengths : public testing::TestWithParam<LengthCase> {};
class PcmReaderLengths : public testing::TestWithParam<LengthCase> {};

// 8192-byte source buffers hold 2048 stereo frames.
const auto Lengths =
    testing::Values(LengthCase{0, 0}, LengthCase{1, 0}, LengthCase{1, 3}, LengthCase{2047, 0}, LengthCase{2048, 0},
                    LengthCase{2049, 2}, LengthCase{100000, 0}, LengthCase{100001, 1});

}  // namespace

TEST_P(PcmWriterLengths, DeliversEveryWholeFrame) {
  auto stereo = PcmFormat(2, 44100, 16);
  auto mono = PcmFormat(1, 44100, 16);
  MemoryWaveStream inner(*mono);
  const Bytes source = StereoTone(GetParam().Frames, GetParam().Extra);
  auto writer = ConversionStream::CreateWriter(*stereo, inner, {true});
  ASSERT_TRUE(writer);
  WriteAll(*writer, source);
  if (source.size() < 8192) {
    EXPECT_EQ(inner.Writes, 0);  // held until the end
  }
  EXPECT_TRUE(writer->Finish());
  EXPECT_EQ(inner.Data().size(), std::size_t(GetParam().Frames) * 2);
  EXPECT_TRUE(writer->Finish());  // nothing more
  std::uint8_t late[4] = {};
  EXPECT_EQ(writer->Write(MakeBlock(late, 4)), -1);  // a finished stream takes nothing
  writer.reset();
  EXPECT_EQ(inner.Data().size(), std::size_t(GetParam().Frames) * 2);
}

TEST_P(PcmReaderLengths, DeliversEveryWholeFrameThenTheEnd) {
  auto stereo = PcmFormat(2, 44100, 16);
  MemoryWaveStream inner(*stereo, StereoTone(GetParam().Frames, GetParam().Extra));
  auto mono = WaveFormat::CreateDefault();
  mono->SetFormatTag(1);
  mono->SetChannels(1);
  auto reader = ConversionStream::CreateReader(inner, *mono, {});
  ASSERT_TRUE(reader);
  const Bytes out = ReadAll(*reader);
  EXPECT_EQ(out.size(), std::size_t(GetParam().Frames) * 2);
  Bytes one(16);
  EXPECT_EQ(reader->Read(MakeBlock(one.data(), 16)), 0);  // stays at its end
}

std::string LengthName(const testing::TestParamInfo<LengthCase>& info) {
  return std::to_string(info.param.Frames) + "Frames" +
         (info.param.Extra ? std::to_string(info.param.Extra) + "Bytes" : "");
}

INSTANTIATE_TEST_SUITE_P(Lengths, PcmWriterLengths, Lengths, LengthName);
INSTANTIATE_TEST_SUITE_P(Lengths, PcmReaderLengths, Lengths, LengthName);

TEST(ConversionStream, WriterDestructionPushesWhatTheEncoderHeldBack) {
  // 1000 frames: less than one MPEG frame and less than one source buffer.
  auto pcm = PcmFormat(2, 44100, 16);
  auto mp3 = FormatServices::Suggest(*pcm, *Mp3Target());
  ASSERT_TRUE(mp3);
  MemoryWaveStream inner(*mp3);
  {
    auto writer = ConversionStream::CreateWriter(*pcm, inner, {false});
    ASSERT_TRUE(writer);
    WriteAll(*writer, StereoTone(1000));
    EXPECT_EQ(inner.Writes, 0);
  }
  const DecodedMp3 decoded = DecodeMp3(inner.Data());
  ASSERT_EQ(decoded.Channels, 2);
  // The encoder delays by 576 frames and the decoder by 529 more.
  const std::int64_t delay = 576 + 529;
  ASSERT_GE(decoded.Frames, 1000 + delay);
  EXPECT_GT(TailPower(decoded, 1000 + delay, 100), 1e6);  // the tone's last frames are there
}

TEST(ConversionStream, ReaderDecodesMp3AsTheDecoderDoes) {
  auto pcm = PcmFormat(2, 44100, 16);
  auto mp3 = FormatServices::Suggest(*pcm, *Mp3Target());
  ASSERT_TRUE(mp3);
  MemoryWaveStream encoded(*mp3);
  {
    auto writer = ConversionStream::CreateWriter(*pcm, encoded, {false});
    ASSERT_TRUE(writer);
    WriteAll(*writer, StereoTone(44100 + 17));
    ASSERT_TRUE(writer->Finish());
  }
  MemoryWaveStream inner(*mp3, encoded.Data());
  auto wanted = WaveFormat::CreateDefault();
  wanted->SetFormatTag(1);
  wanted->SetBitsPerSample(16);
  auto reader = ConversionStream::CreateReader(inner, *wanted, {});
  ASSERT_TRUE(reader);
  // Small reads: many passes use input without producing output.
  const Bytes out = ReadAll(*reader, 1000);
  const DecodedMp3 oracle = DecodeMp3(encoded.Data());
  ASSERT_EQ(out.size(), oracle.Samples.size() * 2);
  EXPECT_EQ(std::memcmp(out.data(), oracle.Samples.data(), out.size()), 0);
}

TEST(ConversionStream, ReaderGoesOnThroughPassesThatProduceNothing) {
  auto pcm = PcmFormat(2, 44100, 16);
  auto mp3 = FormatServices::Suggest(*pcm, *Mp3Target());
  ASSERT_TRUE(mp3);
  MemoryWaveStream encoded(*mp3);
  {
    auto writer = ConversionStream::CreateWriter(*pcm, encoded, {true});
    ASSERT_TRUE(writer);
    WriteAll(*writer, StereoTone(30000));
  }
  // A record that understates the bit rate, as files with a variable one
  // do: the decoder gets far less than a frame per pass, and its first
  // passes give nothing.
  mp3->Data()->nAvgBytesPerSec = 1000;
  mp3->MarkLoaded();
  MemoryWaveStream inner(*mp3, encoded.Data());
  auto wanted = WaveFormat::CreateDefault();
  wanted->SetFormatTag(1);
  auto reader = ConversionStream::CreateReader(inner, *wanted, {});
  ASSERT_TRUE(reader);
  const Bytes out = ReadAll(*reader);
  const DecodedMp3 oracle = DecodeMp3(encoded.Data());
  ASSERT_EQ(out.size(), oracle.Samples.size() * 2);
  EXPECT_EQ(std::memcmp(out.data(), oracle.Samples.data(), out.size()), 0);
}

TEST(ConversionStream, ReaderDeliversWhatTheEncoderHeldBackBeforeItsEnd) {
  const PcmLayout layout{1, 2, 44100, 16};
  const std::int64_t frames = 50001;
  const Bytes samples = Tone(layout, frames);
  auto pcm = PcmFormat(2, 44100, 16);
  MemoryWaveStream inner(*pcm, samples);
  auto reader = ConversionStream::CreateReader(inner, *Mp3Target(), {true});
  ASSERT_TRUE(reader);
  EXPECT_TRUE(ReadAll(*reader) ==
              EncodeWithLame(reinterpret_cast<const std::int16_t*>(samples.data()), frames, 2, 44100, 128));
}

TEST(ConversionStream, ReportsAnInnerStreamThatRefusesItsBytes) {
  auto stereo = PcmFormat(2, 44100, 16);
  auto mono = PcmFormat(1, 44100, 16);
  MemoryWaveStream inner(*mono);
  inner.FailWrites = true;
  auto writer = ConversionStream::CreateWriter(*stereo, inner, {});
  ASSERT_TRUE(writer);
  const Bytes source = StereoTone(4096);
  // The first 8192 bytes only fill the source buffer; the next push fails.
  EXPECT_EQ(writer->Write(MakeBlock(source.data(), 8192)), 8192);
  EXPECT_EQ(writer->Write(MakeBlock(source.data() + 8192, 8192)), -1);
  EXPECT_EQ(writer->Write(MakeBlock(source.data(), 4)), -1);
  EXPECT_FALSE(writer->Finish());

  // A short source that fails only at the end is reported by Finish.
  auto late = ConversionStream::CreateWriter(*stereo, inner, {});
  ASSERT_TRUE(late);
  EXPECT_EQ(late->Write(MakeBlock(source.data(), 400)), 400);
  EXPECT_FALSE(late->Finish());
}

TEST(ConversionStream, RefusesMisuse) {
  auto stereo = PcmFormat(2, 44100, 16);
  auto mono = PcmFormat(1, 44100, 16);
  MemoryWaveStream inner(*mono, Bytes(100));
  auto writer = ConversionStream::CreateWriter(*stereo, inner, {});
  ASSERT_TRUE(writer);
  Bytes block(8);
  EXPECT_THROW(writer->Read(MakeBlock(block.data(), 8)), LibraryError);
  EXPECT_THROW(writer->Write(MakeBlock(nullptr, 8)), LibraryError);
  EXPECT_THROW(writer->Write(MakeBlock(block.data(), -1)), LibraryError);
  EXPECT_EQ(writer->GetPosition(), -1);
  EXPECT_FALSE(writer->Seek(SeekFromBeginning(0)));
  auto* format = dynamic_cast<WaveStreamFormat*>(writer->GetFormat());
  ASSERT_TRUE(format);
  EXPECT_TRUE(format->Format().Matches(*stereo));
  EXPECT_EQ(format->Fact().SampleLength(), 0u);

  auto reader = ConversionStream::CreateReader(inner, *stereo, {});
  ASSERT_TRUE(reader);
  EXPECT_THROW(reader->Write(MakeBlock(block.data(), 8)), LibraryError);
  EXPECT_EQ(reader->Read(MakeBlock(block.data(), 0)), 0);
  EXPECT_EQ(inner.Reads, 0);

  // An incomplete format for a writer raises; a refused one gives none.
  auto partial = WaveFormat::CreateDefault();
  partial->SetFormatTag(1);
  EXPECT_THROW(ConversionStream::CreateWriter(*partial, inner, {}), LibraryError);
  auto mp3 = FormatServices::Suggest(*PcmFormat(2, 44100, 16), *Mp3Target());
  ASSERT_TRUE(mp3);
  MemoryWaveStream mp3Inner(*mp3);
  EXPECT_FALSE(ConversionStream::CreateWriter(*PcmFormat(2, 96000, 16), mp3Inner, {}));
  EXPECT_FALSE(ConversionStream::CreateReader(inner, *Mp3Target(2, 96000), {}));
}
