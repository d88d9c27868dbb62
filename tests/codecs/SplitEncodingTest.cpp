// SPDX-License-Identifier: GPL-3.0-or-later
// One stream encoded in segments on several threads and joined, against the
// same stream encoded by one encoder: decoded by libmpg123 and compared with
// the source, as a whole and around every join.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>

#include "AcmTestSupport.h"
#include "FrameSizes.h"
#include "MusicLike.h"
#include "codecs/LameSetup.h"
#include "codecs/Mp3CodedFrames.h"
#include "codecs/Mp3Encoder.h"
#include "codecs/Mp3Frames.h"
#include "codecs/SegmentedMp3Encoder.h"
#include "codecs/SplitEncoding.h"

using namespace ondrix::codecs;

namespace {

// Feeds the encoder as a conversion link does; `onPiece` sees the bytes given so far.
std::vector<uint8_t> encodeBytes(DriverStream& encoder, const uint8_t* bytes, size_t size,
                                 const std::function<void(size_t)>& onPiece = {}) {
  std::vector<uint8_t> mp3;
  std::vector<uint8_t> buffer(1 << 20);
  for (size_t at = 0;;) {
    const uint32_t piece = uint32_t(std::min<size_t>(8192, size - at));
    const bool end = at + piece == size;
    uint32_t used = 0, produced = 0;
    const MMRESULT status = encoder.convert(bytes + at, piece, buffer.data(), uint32_t(buffer.size()),
                                            end ? ACM_STREAMCONVERTF_END : 0, used, produced);
    EXPECT_EQ(status, MMSYSERR_NOERROR);
    if (status != MMSYSERR_NOERROR) return {};
    mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + produced);
    at += used;
    if (onPiece) onPiece(at);
    if (end && used == piece && produced == 0) break;
  }
  return mp3;
}

std::vector<uint8_t> encodeThrough(DriverStream& encoder, const std::vector<int16_t>& pcm,
                                   const std::function<void(size_t)>& onPiece = {}) {
  return encodeBytes(encoder, reinterpret_cast<const uint8_t*>(pcm.data()), pcm.size() * 2, onPiece);
}

// The same samples as 32-bit floats, as a deeper source reaches the encoder.
std::vector<uint8_t> asFloats(const std::vector<int16_t>& pcm) {
  std::vector<uint8_t> bytes(pcm.size() * 4);
  for (size_t i = 0; i < pcm.size(); ++i) {
    const float value = float(pcm[i]) / 32768.0f;
    std::memcpy(&bytes[4 * i], &value, 4);
  }
  return bytes;
}

struct Shape {
  uint32_t rate;
  unsigned channels;
  unsigned kbit;  // 0: variable
  int quality;
};

std::string shapeName(const testing::TestParamInfo<Shape>& info) {
  const Shape& s = info.param;
  return std::to_string(s.rate) + (s.channels == 1 ? "Mono" : "Stereo") +
         (s.kbit != 0 ? "Cbr" + std::to_string(s.kbit) : std::string("Vbr")) + "Q" + std::to_string(s.quality);
}

class SplitEncoding_ : public testing::TestWithParam<Shape> {
 protected:
  // More processors than segments: every segment goes to a helper, so that
  // the cuts fall where the audio alone puts them, however busy the machine.
  void SetUp() override { SplitEncoding::shared().setProcessors(64); }
  void TearDown() override { SplitEncoding::shared().setProcessors(0); }
};

// The stream split in segments of about 1.5 s (or the least the padding
// cycle allows), so that a 20-second stream has several joins, against one
// encoder's: as long, as good overall and around every join; a stream of
// unknown length, and one whose length is told (its thread then only hands
// the pieces out).
void ExpectAsGoodAsOneEncoders(const Shape& shape, const std::vector<int16_t>& source) {
  const Mp3EncoderSettings settings{shape.channels, shape.rate, shape.kbit, 2, shape.quality};
  const unsigned spf = samplesPerFrame(shape.rate);
  const size_t frames = source.size() / shape.channels;
  auto serial = Mp3Encoder::create(shape.channels, shape.rate, false, shape.kbit, 2, shape.quality);
  ASSERT_TRUE(serial);
  const std::vector<uint8_t> serialMp3 = encodeThrough(*serial, source);
  for (const double told : {0.0, double(frames) / shape.rate}) {
    SCOPED_TRACE(told);
    SplitPlan plan;
    plan.segmentFrames = unsigned(shape.rate * 3 / 2 / spf);
    plan.expectedSeconds = told;
    auto split = SegmentedMp3Encoder::create(settings, plan);
    ASSERT_TRUE(split);
    const std::vector<uint8_t> splitMp3 = encodeThrough(*split, source);
    ASSERT_GE(split->joins().size(), 2u);

    const std::vector<unsigned> serialSizes = frameSizes(serialMp3), splitSizes = frameSizes(splitMp3);
    ASSERT_EQ(splitSizes.size(), serialSizes.size());
    size_t walked = 0;
    for (unsigned size : splitSizes) walked += size;
    EXPECT_EQ(walked, splitMp3.size()) << "bytes that are no frame";
    if (shape.kbit != 0) {
      EXPECT_EQ(splitSizes, serialSizes) << "a constant bit rate keeps every frame's size";
    }

    const Decoded serialPcm = decodeWithMpg123(serialMp3), splitPcm = decodeWithMpg123(splitMp3);
    ASSERT_EQ(splitPcm.samples.size(), serialPcm.samples.size());
    EXPECT_TRUE(splitPcm.allFramesAtThatBitrate || shape.kbit == 0);
    const size_t delay = kMp3CodecDelay;
    const double serialSnr = snrDb(source, 0, serialPcm.samples, delay, frames - delay, uint16_t(shape.channels));
    const double splitSnr = snrDb(source, 0, splitPcm.samples, delay, frames - delay, uint16_t(shape.channels));
    EXPECT_GT(splitSnr, serialSnr - 0.05);

    for (uint64_t join : split->joins()) {
      const size_t at = size_t(join) * spf;  // the join's first decoded sample
      if (at < 2048 + delay || at + 2048 > frames) continue;
      const size_t from = at - 2048;
      const double serialHere = snrDb(source, from - delay, serialPcm.samples, from, 4096, uint16_t(shape.channels));
      const double splitHere = snrDb(source, from - delay, splitPcm.samples, from, 4096, uint16_t(shape.channels));
      EXPECT_GT(splitHere, serialHere - 0.25) << "join at frame " << join;
    }
  }
}

TEST_P(SplitEncoding_, JoinedStreamIsAsGoodAndAsLongAsOneEncoders) {
  const Shape shape = GetParam();
  ExpectAsGoodAsOneEncoders(shape, musicLike(shape.rate, shape.channels, size_t(shape.rate) * 20));
}

// Real recordings: the voices and the noise that alsa-utils ships
// (48 kHz mono), one after the other, twice.
TEST_F(SplitEncoding_, RealRecordingsAreAsGoodAndAsLongAsOneEncoders) {
  std::vector<int16_t> voices;
  for (const char* name : {"Front_Center", "Front_Left", "Front_Right", "Noise", "Rear_Center", "Rear_Left",
                           "Rear_Right", "Side_Left", "Side_Right"}) {
    std::ifstream file(std::string("/usr/share/sounds/alsa/") + name + ".wav", std::ios::binary);
    if (!file) GTEST_SKIP() << "alsa-utils' sounds missing";
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t data = bytes.find("data");
    ASSERT_NE(data, std::string::npos) << name;
    uint32_t size = 0;
    std::memcpy(&size, bytes.data() + data + 4, 4);
    size = uint32_t(std::min<size_t>(size, bytes.size() - data - 8));
    const size_t first = voices.size();
    voices.resize(first + size / 2);
    std::memcpy(voices.data() + first, bytes.data() + data + 8, (size / 2) * 2);
  }
  voices.insert(voices.end(), voices.begin(), voices.end());
  for (const Shape shape : {Shape{48000, 1, 96, 5}, Shape{48000, 1, 0, 2}}) {
    SCOPED_TRACE(shape.kbit);
    ExpectAsGoodAsOneEncoders(shape, voices);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SplitEncoding_,
                         testing::Values(Shape{44100, 2, 128, 5}, Shape{44100, 2, 0, 5}, Shape{48000, 2, 320, 2},
                                         Shape{32000, 1, 64, 5}, Shape{22050, 2, 0, 2}, Shape{24000, 1, 32, 5},
                                         Shape{11025, 1, 24, 5}, Shape{8000, 1, 0, 5}, Shape{44100, 1, 112, 2}),
                         shapeName);

// At 8 kbit/s a 24 kHz stereo frame holds 3 bytes of main data: a join may
// take many windows to fit the reservoir, and the segments keep their audio
// for it; the stream is still whole and exact.
TEST(SplitEncoding, AJoinThatTakesLongToFitIsStillFound) {
  SplitEncoding::shared().setProcessors(64);
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0, 6000);
  std::vector<int16_t> source(size_t(24000) * 2 * 90);
  for (int16_t& sample : source) sample = int16_t(std::clamp(noise(random), -32768.0, 32767.0));
  auto serial = Mp3Encoder::create(2, 24000, false, 8, 2, 5);
  const std::vector<uint8_t> serialMp3 = encodeThrough(*serial, source);
  SplitPlan plan;
  plan.segmentFrames = 24000 * 15 / 576;  // 15 s: more than the audio every segment keeps
  plan.expectedSeconds = 90;
  auto split = SegmentedMp3Encoder::create({2, 24000, 8, 2, 5}, plan);
  const std::vector<uint8_t> splitMp3 = encodeThrough(*split, source);
  SplitEncoding::shared().setProcessors(0);
  EXPECT_GE(split->segmentsStarted(), 3u);
  EXPECT_EQ(frameSizes(splitMp3), frameSizes(serialMp3));
  EXPECT_EQ(decodeWithMpg123(splitMp3).samples.size(), decodeWithMpg123(serialMp3).samples.size());
}

// Float sources (24-bit masters, float files) are split too, at their depth:
// with no helper the stream is one float encoder's byte for byte; with
// helpers it has its frames and is as good.
TEST(SplitEncoding, FloatSourcesAreSplitAtTheirDepth) {
  const std::vector<int16_t> source = musicLike(44100, 2, 44100 * 20);
  const std::vector<uint8_t> floats = asFloats(source);
  auto serial = Mp3Encoder::create(2, 44100, true, 128, 2, 5);
  const std::vector<uint8_t> serialMp3 = encodeBytes(*serial, floats.data(), floats.size());

  SplitEncoding::shared().setProcessors(2);
  SplitEncoding::shared().setFilesInFlight(2);  // no helper
  auto alone = SegmentedMp3Encoder::create({2, 44100, 128, 2, 5}, {}, true);
  EXPECT_EQ(encodeBytes(*alone, floats.data(), floats.size()), serialMp3);

  SplitEncoding::shared().setProcessors(64);
  SplitEncoding::shared().setFilesInFlight(0);
  SplitPlan plan;
  plan.segmentFrames = 57;  // about 1.5 s
  auto split = SegmentedMp3Encoder::create({2, 44100, 128, 2, 5}, plan, true);
  const std::vector<uint8_t> splitMp3 = encodeBytes(*split, floats.data(), floats.size());
  SplitEncoding::shared().setProcessors(0);
  EXPECT_GE(split->joins().size(), 5u);
  EXPECT_EQ(frameSizes(splitMp3), frameSizes(serialMp3));
  const Decoded serialPcm = decodeWithMpg123(serialMp3), splitPcm = decodeWithMpg123(splitMp3);
  ASSERT_EQ(splitPcm.samples.size(), serialPcm.samples.size());
  const size_t delay = kMp3CodecDelay, frames = source.size() / 2;
  EXPECT_GT(snrDb(source, 0, splitPcm.samples, delay, frames - delay, 2),
            snrDb(source, 0, serialPcm.samples, delay, frames - delay, 2) - 0.05);
}

// A length told wrong (a header whose byte rate lies) only cuts the stream
// otherwise: it is still whole and exact.
TEST(SplitEncoding, ALengthToldWrongCutsOtherwiseAndLosesNothing) {
  SplitEncoding::shared().setProcessors(4);
  const std::vector<int16_t> source = musicLike(44100, 2, 44100 * 20);
  auto serial = Mp3Encoder::create(2, 44100, false, 128, 2, 5);
  const std::vector<unsigned> serialSizes = frameSizes(encodeThrough(*serial, source));
  for (const double told : {3.0, 200.0, 1e12}) {
    SCOPED_TRACE(told);
    SplitPlan plan;
    plan.expectedSeconds = told;
    auto split = SegmentedMp3Encoder::create({2, 44100, 128, 2, 5}, plan);
    const std::vector<uint8_t> splitMp3 = encodeThrough(*split, source);
    EXPECT_GE(split->segmentsStarted(), 2u);
    EXPECT_EQ(frameSizes(splitMp3), serialSizes);
    EXPECT_EQ(decodeWithMpg123(splitMp3).samples.size(), size_t(serialSizes.size()) * 1152 * 2);
  }
  SplitEncoding::shared().setProcessors(0);
}

TEST(SplitEncoding, WithNoProcessorFreeTheStreamIsOneEncodersByteForByte) {
  SplitEncoding::shared().setProcessors(2);
  SplitEncoding::shared().setFilesInFlight(2);  // both processors busy: no helper
  const std::vector<int16_t> source = musicLike(44100, 2, 44100 * 8);
  auto serial = Mp3Encoder::create(2, 44100, false, 128, 2, 5);
  SplitPlan plan;
  plan.segmentFrames = 60;
  auto split = SegmentedMp3Encoder::create({2, 44100, 128, 2, 5}, plan);
  const std::vector<uint8_t> serialMp3 = encodeThrough(*serial, source);
  const std::vector<uint8_t> splitMp3 = encodeThrough(*split, source);
  EXPECT_EQ(splitMp3, serialMp3);
  EXPECT_EQ(split->segmentsStarted(), 1u);
  SplitEncoding::shared().setFilesInFlight(0);
  SplitEncoding::shared().setProcessors(0);
}

// Processors that other files free while a stream is encoded on its own
// thread take the rest of it: the stretch under way is cut short at the
// next frame where a segment may start, and the stream is still exact. One
// helper is free at first; the second comes just after the first segment,
// while the caller's own stretch has barely begun.
TEST(SplitEncoding, ProcessorsFreedDuringAStreamTakeItsRest) {
  for (const Shape shape : {Shape{44100, 2, 128, 5}, Shape{22050, 1, 0, 2}}) {
    SCOPED_TRACE(shape.rate);
    const size_t frames = size_t(shape.rate) * 40;
    const std::vector<int16_t> source = musicLike(shape.rate, shape.channels, frames);
    auto serial = Mp3Encoder::create(shape.channels, shape.rate, false, shape.kbit, 2, shape.quality);
    const std::vector<uint8_t> serialMp3 = encodeThrough(*serial, source);
    SplitEncoding::shared().setProcessors(3);
    SplitEncoding::shared().setFilesInFlight(2);
    auto split = SegmentedMp3Encoder::create({shape.channels, shape.rate, shape.kbit, 2, shape.quality});
    const size_t freedAt = source.size() * 2 * 35 / 400;  // 3.5 s in
    const std::vector<uint8_t> splitMp3 = encodeThrough(*split, source, [&](size_t at) {
      if (at >= freedAt) SplitEncoding::shared().setFilesInFlight(1);
    });
    SplitEncoding::shared().setFilesInFlight(0);
    SplitEncoding::shared().setProcessors(0);
    ASSERT_GE(split->joins().size(), 3u);
    EXPECT_LT(split->joins()[1] * samplesPerFrame(shape.rate), freedAt / (2 * shape.channels) + shape.rate * 2)
        << "the stretch under way was not cut short";
    EXPECT_EQ(frameSizes(splitMp3).size(), frameSizes(serialMp3).size());
    const Decoded serialPcm = decodeWithMpg123(serialMp3), splitPcm = decodeWithMpg123(splitMp3);
    ASSERT_EQ(splitPcm.samples.size(), serialPcm.samples.size());
    const size_t delay = kMp3CodecDelay;
    EXPECT_GT(snrDb(source, 0, splitPcm.samples, delay, frames - delay, uint16_t(shape.channels)),
              snrDb(source, 0, serialPcm.samples, delay, frames - delay, uint16_t(shape.channels)) - 0.05);
  }
}

TEST(SplitEncoding, FramesTakenApartAndLaidOutAgainAreTheEncodersStreamByteForByte) {
  for (const Shape shape : {Shape{44100, 2, 128, 5}, Shape{22050, 1, 0, 2}, Shape{8000, 1, 16, 5}}) {
    const std::vector<int16_t> source = musicLike(shape.rate, shape.channels, shape.rate * 4);
    auto serial = Mp3Encoder::create(shape.channels, shape.rate, false, shape.kbit, 2, shape.quality);
    const std::vector<uint8_t> mp3 = encodeThrough(*serial, source);
    CodedFrameReader reader;
    reader.add(mp3.data(), mp3.size());
    reader.end();
    std::vector<CodedFrame> frames;
    ASSERT_TRUE(reader.take(frames)) << reader.fault();
    MainDataPacker packer(shape.rate);
    std::vector<uint8_t> again;
    const size_t half = frames.size() / 2;
    for (size_t i = 0; i < half; ++i) {
      ASSERT_TRUE(packer.add(frames[i]));
      packer.take(again, false);
    }
    // A preview of the rest is the stream from a few frames back on, as the
    // packer will give it.
    std::vector<const CodedFrame*> rest;
    for (size_t i = half; i < frames.size(); ++i) rest.push_back(&frames[i]);
    size_t before = 0;
    const std::vector<uint8_t> preview = packer.preview(rest, before);
    ASSERT_GE(before, MainDataPacker::kFramesKept);
    const std::vector<unsigned> sizes = frameSizes(mp3);
    size_t offset = 0;
    for (size_t i = 0; i < half - before; ++i) offset += sizes[i];
    EXPECT_EQ(preview, std::vector<uint8_t>(mp3.begin() + long(offset), mp3.end())) << shape.rate;

    for (size_t i = half; i < frames.size(); ++i) ASSERT_TRUE(packer.add(frames[i]));
    packer.take(again, true);
    EXPECT_EQ(again, mp3) << shape.rate;
  }
}

}  // namespace
