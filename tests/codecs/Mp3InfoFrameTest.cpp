// SPDX-License-Identifier: GPL-3.0-or-later
// The header frame of a raw MP3 file, built over frames made here: what its
// fields say, how the frame walk treats pieces and damaged audio.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "codecs/Mp3Frames.h"
#include "codecs/Mp3InfoFrame.h"

using namespace ondrix::codecs;

namespace {

// Frames of silence at one rate and bit rate, each with a valid header.
std::vector<uint8_t> Frames(uint32_t rate, unsigned kbit, unsigned channels, size_t count) {
  std::vector<uint8_t> audio;
  for (size_t i = 0; i < count; ++i) {
    // The body is filled with the frame's index, so frames differ from each other and a checksum
    // over them depends on their order. The header goes in afterwards, over the first bytes of
    // that fill.
    std::vector<uint8_t> frame(frameBytes(rate, kbit), uint8_t(i));
    writeFrameHeader(rate, kbit, channels, frame.data());
    audio.insert(audio.end(), frame.begin(), frame.end());
  }
  return audio;
}

// The first byte is widened before its shift because a value of 0x80 or more moved up 24 bits
// would not fit a signed int; the others fit after promotion.
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

TEST(Mp3InfoFrame, Crc16IsTheOneOfTheLameExtension) {
  const std::string check = "123456789";
  // 0xBB3D is the published check value of CRC-16/ARC for these nine digits, so a wrong
  // polynomial, bit order or start value shows up here.
  EXPECT_EQ(crc16(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xBB3D);
}

TEST(Mp3InfoFrame, StatesFramesBytesDelayPaddingAndBothCrcs) {
  // The frame keeps the stream's bit rate and leaves out what does not fit:
  // first the seek table, then the quality and the byte count. Only where
  // not even the frame count and the extension fit does it take a higher rate.
  struct Case {
    uint32_t rate;
    unsigned kbit, channels;
    size_t frames;
    uint64_t samples;
    // 0x01 is the frame count, 0x02 the byte count, 0x04 the seek table and 0x08 the quality.
    uint32_t flags;       // of the block
    unsigned headerKbit;  // of the header frame
  };
  // At 44100 Hz stereo the full block ends at 4 + 32 + 120 + 36 = 192 bytes: 128 kbit/s gives 417
  // and holds it, 56 kbit/s gives 182 and loses the 100-byte table. At 8000 Hz stereo a frame has
  // 72 bytes, and the frame count with the extension already takes 69. At 22050 Hz mono 8 kbit/s
  // gives only 26, so the frame moves up to 56 kbit/s, whose 182 bytes hold all 169.
  for (const Case c : {Case{44100, 128, 2, 40, 44100, 0x0F, 128}, Case{48000, 320, 1, 1, 0, 0x0F, 320},
                       Case{44100, 56, 2, 10, 10000, 0x0B, 56}, Case{44100, 32, 2, 10, 10000, 0x0B, 32},
                       Case{16000, 32, 1, 10, 3000, 0x0B, 32}, Case{8000, 8, 2, 3, 1, 0x01, 8},
                       Case{8000, 8, 1, 3, 100, 0x0B, 8}, Case{22050, 8, 1, 10, 5000, 0x0F, 56}}) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz " + std::to_string(c.kbit) + " kbit/s " + std::to_string(c.channels) +
                 " channels");
    const std::vector<uint8_t> audio = Frames(c.rate, c.kbit, c.channels, c.frames);
    Mp3StreamSummary summary;
    summary.add(audio.data(), audio.size());
    Mp3InfoFacts facts;
    facts.samples = c.samples;
    facts.encoder = "LAME3.100";
    std::string why;
    const auto frame = BuildInfoFrame(summary, facts, &why);
    ASSERT_TRUE(frame) << why;
    const std::optional<Mp3FrameHeader> header = parseFrameHeader(frame->data());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->samplesPerSec, c.rate);
    EXPECT_EQ(header->channels, c.channels);
    EXPECT_EQ(header->kbitPerSec, c.headerKbit);
    EXPECT_EQ(header->bytes, frame->size());
    const uint8_t* info = frame->data() + 4 + header->sideInfoBytes();
    // A header frame at another bit rate than the audio makes the whole stream variable, hence
    // "Xing" in the last case.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info), 4), c.headerKbit == c.kbit ? "Info" : "Xing");
    EXPECT_EQ(Be32(info + 4), c.flags);
    // The frame count leaves out the header frame, while the byte count below includes it.
    EXPECT_EQ(Be32(info + 8), c.frames);
    if (c.flags & 0x02) {
      EXPECT_EQ(Be32(info + 12), frame->size() + audio.size());
    }
    const std::optional<Mp3InfoFields> fields = readInfoFrame(frame->data(), frame->size());
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->seekTable, (c.flags & 0x04) != 0);
    EXPECT_EQ(fields->frames, c.frames);
    EXPECT_EQ(fields->delay, kMp3EncoderDelay);
    // Delay, input and padding together fill the frames exactly: in the first case 40 * 1152 =
    // 46080 samples less 44100 leave 1980 for delay and padding.
    EXPECT_EQ(fields->padding + c.samples + kMp3EncoderDelay, c.frames * samplesPerFrame(c.rate));
    EXPECT_EQ(fields->musicCrc, crc16(audio.data(), audio.size()));
    // Absent fields take no room, so the extension moves with the flags: it starts at byte 156
    // with all four fields in a 44100 Hz stereo frame, and at 56 without the seek table.
    const size_t lameAt = 4 + header->sideInfoBytes() + 8 + ((c.flags & 1) ? 4 : 0) + ((c.flags & 2) ? 4 : 0) +
                          ((c.flags & 4) ? 100 : 0) + ((c.flags & 8) ? 4 : 0);
    const uint8_t* lame = frame->data() + lameAt;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(lame), 9), "LAME3.100");
    EXPECT_EQ(Be32(lame + 28), frame->size() + audio.size());
    // A damaged extension is refused.
    std::vector<uint8_t> damaged = *frame;
    // This byte lies just past the nine-character name and the byte after it, so the name still
    // reads correctly and cannot be what causes the refusal.
    damaged[lameAt + 10] ^= 1;
    EXPECT_FALSE(readInfoFrame(damaged.data(), damaged.size()));
  }
}

TEST(Mp3InfoFrame, SeekTableEntriesAreTheNearestStepsToFrameStarts) {
  // Frames of two sizes, so that frame starts fall between the table's steps.
  std::vector<uint8_t> audio;
  for (int i = 0; i < 300; ++i) {
    // Every third frame has 1044 bytes and the others 208.
    const std::vector<uint8_t> one = Frames(44100, i % 3 == 0 ? 320 : 64, 2, 1);
    audio.insert(audio.end(), one.begin(), one.end());
  }
  std::vector<uint64_t> starts;
  // The parse result is used unchecked, which holds only because every frame here was written with
  // a valid header.
  for (uint64_t at = 0; at < audio.size(); at += parseFrameHeader(&audio[at])->bytes) starts.push_back(at);
  Mp3StreamSummary summary;
  summary.add(audio.data(), audio.size());
  Mp3InfoFacts facts;
  facts.samples = 300 * 1152 - 1000;
  facts.vbrQuality = 4;
  const auto frame = BuildInfoFrame(summary, facts, nullptr);
  ASSERT_TRUE(frame);
  const uint64_t total = frame->size() + audio.size();
  // The table follows the header, 32 bytes of side information and four 4-byte fields; this offset
  // is right only for MPEG-1 stereo with both counts present.
  const uint8_t* toc = frame->data() + 4 + 32 + 16;
  for (unsigned i = 0; i < 100; ++i) {
    // Entry i stands for the frame i percent into the stream, so entry 50 points at frame 150.
    // Positions count from the start of the header frame, whose size is therefore added.
    const double start = double(frame->size() + starts[starts.size() * i / 100]);
    // An entry counts steps of 1/256 of the file, so the nearest one is at most half a step, total
    // / 512, away; the extra byte allows for rounding.
    EXPECT_LE(std::abs(toc[i] * double(total) / 256 - start), double(total) / 512 + 1) << i;
  }
}

TEST(Mp3InfoFrame, PiecesOfAnySizeGiveTheSameFrame) {
  std::vector<uint8_t> audio = Frames(44100, 128, 2, 30);
  const std::vector<uint8_t> more = Frames(44100, 320, 2, 20);  // a variable rate
  audio.insert(audio.end(), more.begin(), more.end());
  Mp3InfoFacts facts;
  facts.samples = 50 * 1152 - 2000;
  facts.vbrQuality = 2;
  Mp3StreamSummary whole;
  whole.add(audio.data(), audio.size());
  const auto expected = BuildInfoFrame(whole, facts, nullptr);
  ASSERT_TRUE(expected);
  EXPECT_EQ(std::string(expected->begin() + 36, expected->begin() + 40), "Xing");
  // Pieces of 1 and 3 bytes split the four-byte frame headers, 417 matches the first 30 frames
  // exactly and then falls out of step with the 1044-byte ones, and 4096 spans several frames at
  // once.
  for (const size_t piece : {size_t(1), size_t(3), size_t(417), size_t(4096)}) {
    Mp3StreamSummary pieces;
    for (size_t at = 0; at < audio.size(); at += piece)
      pieces.add(audio.data() + at, std::min(piece, audio.size() - at));
    EXPECT_EQ(BuildInfoFrame(pieces, facts, nullptr), expected) << piece;
  }
  // The seek table rises with the frames' positions, from the first audio frame.
  const uint8_t* toc = expected->data() + 36 + 16;
  // Equal neighbours are allowed because 100 entries share 50 frames: entries 0 and 1 both point
  // at the first.
  for (int i = 1; i < 100; ++i) EXPECT_GE(toc[i], toc[i - 1]);
  // A table of one repeated value would pass the loop above, so a real rise is asked for as well.
  EXPECT_GT(toc[99], toc[50]);
}

TEST(Mp3InfoFrame, DamagedAudioGetsNoHeaderFrame) {
  const std::vector<uint8_t> audio = Frames(44100, 128, 2, 5);
  // Checks that no frame is built and hands back the reason given, for the caller to compare.
  const auto refusal = [](const std::vector<uint8_t>& bytes) {
    Mp3StreamSummary summary;
    summary.add(bytes.data(), bytes.size());
    std::string why;
    EXPECT_FALSE(BuildInfoFrame(summary, {}, &why));
    return why;
  };
  EXPECT_EQ(refusal({}), "the audio holds no frame");
  EXPECT_EQ(refusal({audio.begin(), audio.end() - 10}), "the last frame is cut short");
  std::vector<uint8_t> broken = audio;
  // Overwrites the first byte of the third frame, at 2 * 417 = 834; the message counts from the
  // start of the audio.
  broken[417 * 2] = 0x00;
  EXPECT_EQ(refusal(broken), "no MPEG Layer-3 frame starts at byte 834");
  std::vector<uint8_t> mixed = audio;
  // The added frame is valid and has the same rates, so only its channel count can cause the
  // refusal.
  const std::vector<uint8_t> mono = Frames(44100, 128, 1, 1);
  mixed.insert(mixed.end(), mono.begin(), mono.end());
  EXPECT_NE(refusal(mixed).find("changes the rate or the channels"), std::string::npos);
}

}  // namespace
