// SPDX-License-Identifier: GPL-3.0-or-later
// One codec conversion: buffer sizing, header preparation and whole-block
// conversion, through the real codecs.

#include <gtest/gtest.h>

#include "ConvertTestSupport.h"
#include "convert/CodecBuffer.h"
#include "convert/CodecStream.h"
#include "convert/FormatServices.h"
#include "stream/LibraryError.h"

using namespace ondrix::convert;
using namespace ondrix::stream;
using namespace ondrix::wave;

TEST(ACMStreamSizing, EncodingKeepsAFullSourceBuffer) {
  auto pcm = PcmFormat(2, 44100, 16);
  auto mp3 = FormatServices::Suggest(*pcm, *Mp3Target());
  ASSERT_TRUE(mp3);
  auto stream = CodecStream::Open(*pcm, *mp3, {true});
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->SourceBufferSize(*pcm, *mp3), 8192);
  const std::int64_t destination = stream->DestinationBufferSize(*pcm, *mp3);
  EXPECT_EQ(destination, stream->DestinationSizeFor(8192));
  EXPECT_LT(destination, 8192);
}

TEST(ACMStreamSizing, DecodingKeepsAFullDestinationBuffer) {
  auto pcm = PcmFormat(2, 44100, 16);
  auto mp3 = FormatServices::Suggest(*pcm, *Mp3Target());
  ASSERT_TRUE(mp3);
  auto stream = CodecStream::Open(*mp3, *pcm, {});
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->DestinationBufferSize(*mp3, *pcm), 8192);
  EXPECT_EQ(stream->SourceBufferSize(*mp3, *pcm), stream->SourceSizeFor(8192));
}

// The byte rate a file's record claims sizes nothing on its own: 1 and
// 0xFFFFFFFF give buffers of what MPEG Layer-3 frames at that rate can need.
TEST(ACMStreamSizing, DecodingBuffersAreBoundedByTheFrames) {
  auto pcm = PcmFormat(2, 44100, 16);
  auto mp3 = FormatServices::Suggest(*pcm, *Mp3Target());
  ASSERT_TRUE(mp3);
  for (std::uint32_t claimed : {1u, 0xFFFFFFFFu}) {
    auto lying = WaveFormat::CreateDefault();
    lying->Assign(mp3.get());
    lying->Data()->nAvgBytesPerSec = claimed;
    auto stream = CodecStream::Open(*lying, *pcm, {});
    ASSERT_TRUE(stream);
    const std::int64_t source = stream->SourceBufferSize(*lying, *pcm);
    EXPECT_GE(source, 104) << claimed;    // a frame at 32 kbit/s at least
    EXPECT_LE(source, 16384) << claimed;  // a few frames at 320 kbit/s at most
  }
}

TEST(ACMStream, ConvertsAPartialBlockOnlyOnTheRetryWithoutWholeBlocks) {
  auto stereo = PcmFormat(2, 44100, 16);
  auto mono = PcmFormat(1, 44100, 16);
  auto stream = CodecStream::Open(*stereo, *mono, {});
  ASSERT_TRUE(stream);
  CodecSourceBuffer source(16);
  CodecDestinationBuffer destination(16);
  CodecStreamHeader header;
  header.SetSource(source.Whole());
  header.SetDestination(destination.Whole());
  EXPECT_THROW(stream->Convert(header), LibraryError);  // not prepared
  ASSERT_TRUE(stream->PrepareHeader(header));
  EXPECT_FALSE(stream->PrepareHeader(header));

  // Three bytes: less than one 4-byte frame.
  std::memset(source.FreeSpace().Data(), 0, 3);
  source.Fill(3);
  header.SetSourceLength(3);
  ASSERT_TRUE(stream->Convert(header));
  EXPECT_EQ(header.SourceUsed(), 3);  // taken on the retry, kept by the codec
  EXPECT_EQ(header.DestinationUsed(), 0);

  header.SetSourceLength(0);
  EXPECT_THROW(stream->Convert(header), LibraryError);

  ASSERT_TRUE(stream->UnprepareHeader(header));
  EXPECT_FALSE(stream->UnprepareHeader(header));
  stream->Close();
}

TEST(ACMStream, OpenGivesNoneForAConversionNoCodecMakes) {
  auto pcm = PcmFormat(2, 44100, 16);
  auto mp3 = FormatServices::Suggest(*pcm, *Mp3Target());
  ASSERT_TRUE(mp3);
  auto other = PcmFormat(2, 22050, 16);
  EXPECT_FALSE(CodecStream::Open(*other, *mp3, {}));  // the encoder wants its own rate
}
