// The header frame of a raw MP3 file, built over frames made here: what its
// fields say, how the frame walk treats pieces and damaged audio.
#include <gtest/gtest.h>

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
    std::vector<uint8_t> frame(frameBytes(rate, kbit), uint8_t(i));
    writeFrameHeader(rate, kbit, channels, frame.data());
    audio.insert(audio.end(), frame.begin(), frame.end());
  }
  return audio;
}

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

TEST(Mp3InfoFrame, Crc16IsTheOneOfTheLameExtension) {
  const std::string check = "123456789";
  EXPECT_EQ(crc16(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xBB3D);
}

TEST(Mp3InfoFrame, StatesFramesBytesDelayPaddingAndBothCrcs) {
  struct Case {
    uint32_t rate;
    unsigned kbit, channels;
    size_t frames;
    uint64_t samples;
  };
  for (const Case c : {Case{44100, 128, 2, 40, 44100}, Case{22050, 8, 1, 10, 5000}, Case{8000, 8, 2, 3, 1},
                       Case{48000, 320, 1, 1, 0}}) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz " + std::to_string(c.kbit) + " kbit/s");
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
    EXPECT_EQ(header->bytes, frame->size());
    const uint8_t* info = frame->data() + 4 + header->sideInfoBytes();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info), 4), "Info");
    EXPECT_EQ(Be32(info + 8), c.frames);
    EXPECT_EQ(Be32(info + 12), frame->size() + audio.size());
    const uint8_t* lame = info + 120;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(lame), 9), "LAME3.100");
    const uint32_t delays = uint32_t(lame[21]) << 16 | lame[22] << 8 | lame[23];
    EXPECT_EQ(delays >> 12, kMp3EncoderDelay);
    EXPECT_EQ((delays & 0xFFF) + c.samples + kMp3EncoderDelay, c.frames * samplesPerFrame(c.rate));
    EXPECT_EQ(Be32(lame + 28), frame->size() + audio.size());
    EXPECT_EQ(uint16_t(lame[32] << 8 | lame[33]), crc16(audio.data(), audio.size()));
    const size_t crcAt = size_t(lame + 34 - frame->data());
    EXPECT_EQ(uint16_t(lame[34] << 8 | lame[35]), crc16(frame->data(), crcAt));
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
  for (const size_t piece : {size_t(1), size_t(3), size_t(417), size_t(4096)}) {
    Mp3StreamSummary pieces;
    for (size_t at = 0; at < audio.size(); at += piece)
      pieces.add(audio.data() + at, std::min(piece, audio.size() - at));
    EXPECT_EQ(BuildInfoFrame(pieces, facts, nullptr), expected) << piece;
  }
  // The seek table rises with the frames' positions, from the first audio frame.
  const uint8_t* toc = expected->data() + 36 + 16;
  for (int i = 1; i < 100; ++i) EXPECT_GE(toc[i], toc[i - 1]);
  EXPECT_GT(toc[99], toc[50]);
}

TEST(Mp3InfoFrame, DamagedAudioGetsNoHeaderFrame) {
  const std::vector<uint8_t> audio = Frames(44100, 128, 2, 5);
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
  broken[417 * 2] = 0x00;
  EXPECT_EQ(refusal(broken), "no MPEG Layer-3 frame starts at byte 834");
  std::vector<uint8_t> mixed = audio;
  const std::vector<uint8_t> mono = Frames(44100, 128, 1, 1);
  mixed.insert(mixed.end(), mono.begin(), mono.end());
  EXPECT_NE(refusal(mixed).find("changes the rate or the channels"), std::string::npos);
}

}  // namespace
