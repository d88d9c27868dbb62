// SPDX-License-Identifier: GPL-3.0-or-later
// A long file split over the processors by the real program: a minute of
// music-like audio at the settings a user picks, its outputs checked as
// players read them and against the same file encoded whole.

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>

#include "../../codecs/FrameSizes.h"
#include "../../codecs/MusicLike.h"
#include "RawMp3Support.h"
#include "codecs/Mp3Frames.h"
#include "codecs/Mp3InfoFrame.h"

using namespace ondrix::codecs;

namespace fs = std::filesystem;

namespace {

// A 16-bit PCM WAVE file of the samples.
void WriteWave(const std::string& name, const std::vector<int16_t>& samples, uint32_t rate, unsigned channels) {
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  std::vector<uint8_t> head(44);
  const auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&head[at], &v, 4); };
  const auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&head[at], &v, 2); };
  std::memcpy(&head[0], "RIFF", 4);
  put32(4, 36 + dataBytes);
  std::memcpy(&head[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, uint16_t(channels));
  put32(24, rate);
  put32(28, rate * channels * 2);
  put16(32, uint16_t(channels * 2));
  put16(34, 16);
  std::memcpy(&head[36], "data", 4);
  put32(40, dataBytes);
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(head.data()), 44);
  out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(dataBytes));
}

// The decoded audio against the source, both interleaved and aligned.
double SnrDb(const std::vector<int16_t>& source, const std::vector<int16_t>& decoded) {
  double signal = 0, noise = 0;
  for (size_t i = 0; i < std::min(source.size(), decoded.size()); ++i) {
    signal += double(source[i]) * source[i];
    noise += (double(source[i]) - decoded[i]) * (double(source[i]) - decoded[i]);
  }
  return 10 * std::log10(signal / std::max(noise, 1.0));
}

struct Outputs {
  std::vector<uint8_t> data;  // the MP3 WAVE file's data chunk
  std::vector<uint8_t> raw;   // the raw .mp3
};

Outputs Compress(const TempFolder& work, const std::string& folder, const std::vector<int16_t>& source, uint32_t rate,
                 unsigned channels, std::vector<std::string> args) {
  fs::create_directories(work / folder);
  WriteWave(work / (folder + "/take.wav"), source, rate, channels);
  args.insert(args.begin(), {"take.wav", "--outputboth"});
  const ProgramRun run = RunOndrix(work / folder, args);
  EXPECT_EQ(run.status, 0) << folder << ": " << run.err;
  return {DataChunk(work / (folder + "/take!.wav")), FileBytes(work / (folder + "/take!!s.mp3"))};
}

struct Case {
  const char* name;
  uint32_t rate;  // the source's, and the target's
  unsigned channels;
  std::vector<std::string> options;
  bool constant;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class SplitFile : public testing::TestWithParam<Case> {};

// Split (the default) and whole, on the same minute: both valid and exactly
// as long; the same number of frames, the same sizes at a constant bit rate,
// the split one as good; its header frame describes its own stream. Whole
// is what one encoder gives, as with one job.
// Bytes of the ID3v2 tag that starts a raw file (it names the source, so two
// copies of one source differ in it); 0 without one.
size_t TagBytes(const std::vector<uint8_t>& raw) {
  if (raw.size() < 10 || raw[0] != 'I' || raw[1] != 'D' || raw[2] != '3') return 0;
  return 10 +
         (size_t(raw[6] & 0x7F) << 21 | size_t(raw[7] & 0x7F) << 14 | size_t(raw[8] & 0x7F) << 7 | (raw[9] & 0x7F));
}

std::vector<uint8_t> AfterTag(const std::vector<uint8_t>& raw) {
  return {raw.begin() + long(TagBytes(raw)), raw.end()};
}

TEST_P(SplitFile, IsAsLongAndAsGoodAsTheWholeFileAndItsHeaderFrameDescribesIt) {
  if (!HaveTools()) GTEST_SKIP() << "ffmpeg, mpg123 or mp3val missing";
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one processor: no file is split";
  const Case c = GetParam();
  const size_t frames = size_t(c.rate) * 60;
  const std::vector<int16_t> source = musicLike(c.rate, c.channels, frames);
  TempFolder work;
  std::vector<std::string> wholeArgs = c.options, oneJobArgs = c.options;
  wholeArgs.push_back("--whole-files");
  oneJobArgs.push_back("--jobs=1");
  const Outputs split = Compress(work, "split", source, c.rate, c.channels, c.options);
  const Outputs whole = Compress(work, "whole", source, c.rate, c.channels, wholeArgs);
  const Outputs oneJob = Compress(work, "onejob", source, c.rate, c.channels, oneJobArgs);
  ASSERT_FALSE(split.data.empty());
  ASSERT_FALSE(whole.data.empty());

  EXPECT_EQ(whole.data, oneJob.data) << "--whole-files is one encoder's stream";
  EXPECT_EQ(AfterTag(whole.raw), AfterTag(oneJob.raw));
  EXPECT_NE(split.data, whole.data) << "the file was not split";

  ExpectExactLength(work / "split/take!.wav", work / "split/take!!s.mp3", (long long)frames, int(c.channels), false);
  EXPECT_TRUE(IsHeaderFrameThen(split.raw, split.data)) << "both outputs carry the same frames";

  const std::vector<unsigned> splitSizes = frameSizes(split.data), wholeSizes = frameSizes(whole.data);
  ASSERT_EQ(splitSizes.size(), wholeSizes.size());
  if (c.constant) {
    EXPECT_EQ(splitSizes, wholeSizes) << "a constant bit rate keeps every frame's size";
  }

  const Decoded splitPcm = DecodeMp3(split.raw), wholePcm = DecodeMp3(whole.raw);
  ASSERT_EQ(splitPcm.samples.size(), source.size());
  ASSERT_EQ(wholePcm.samples.size(), source.size());
  EXPECT_GT(SnrDb(source, splitPcm.samples), SnrDb(source, wholePcm.samples) - 0.05);

  // The header frame: the joined stream's frames, bytes and CRC, the delay
  // and padding of one encoder, for the source's length.
  const size_t tag = TagBytes(split.raw), wholeTag = TagBytes(whole.raw);
  const size_t headerBytes = split.raw.size() - split.data.size() - tag;
  const std::optional<Mp3InfoFields> info = readInfoFrame(split.raw.data() + tag, headerBytes);
  const std::optional<Mp3InfoFields> wholeInfo =
      readInfoFrame(whole.raw.data() + wholeTag, whole.raw.size() - whole.data.size() - wholeTag);
  ASSERT_TRUE(info);
  ASSERT_TRUE(wholeInfo);
  EXPECT_EQ(info->frames, splitSizes.size());
  EXPECT_EQ(info->delay, wholeInfo->delay);
  EXPECT_EQ(info->padding, wholeInfo->padding);
  EXPECT_EQ(info->frames * samplesPerFrame(c.rate) - info->delay - info->padding, frames);
  EXPECT_EQ(info->musicCrc, crc16(split.data.data(), split.data.size()));
  // The extension follows what the block holds (no seek table in a small frame): found by its encoder's name.
  const auto frameStart = split.raw.begin() + long(tag);
  const std::string name = "LAME";
  const auto found = std::search(frameStart, frameStart + long(headerBytes), name.begin(), name.end());
  ASSERT_NE(found, frameStart + long(headerBytes));
  const uint8_t* lameTag = &*found;
  const uint32_t tagBytes =
      uint32_t(lameTag[28]) << 24 | uint32_t(lameTag[29]) << 16 | uint32_t(lameTag[30]) << 8 | lameTag[31];
  EXPECT_EQ(tagBytes, split.raw.size() - tag) << "the LAME extension's music length";
}

INSTANTIATE_TEST_SUITE_P(
    settings, SplitFile,
    testing::Values(Case{"StereoQuick", 44100, 2, {}, true}, Case{"StereoHighQuality", 44100, 2, {"--noquick"}, true},
                    Case{"StereoVbr", 44100, 2, {"--vbr=2"}, false},
                    Case{"MonoQuick", 44100, 1, {"--mono", "--bitrate=96"}, true},
                    Case{"Mono8000HighQuality", 8000, 1, {"--mono", "--freq=8", "--noquick"}, true},
                    Case{"Stereo22050Vbr", 22050, 2, {"--freq=4", "--vbr=5"}, false}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// With --delete the split file's outputs are checked like any other before
// its source goes, beside short files that are never split.
TEST(SplitFileDelete, SourcesGoOnlyAfterTheirSplitOutputsAreChecked) {
  if (!HaveTools()) GTEST_SKIP() << "ffmpeg, mpg123 or mp3val missing";
  TempFolder work;
  const size_t frames = 44100 * 75;
  WriteWave(work / "long.wav", musicLike(44100, 2, frames), 44100, 2);
  Tone(work, "short1.wav", 1.0);
  Tone(work, "short2.wav", 2.5);
  const ProgramRun run = RunOndrix(work.Path(), {"*.wav", "--outputboth", "--delete", "--report=run.json"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Contains(run.err, "3 of 3 files compressed")) << run.err;
  for (const char* name : {"long.wav", "short1.wav", "short2.wav"}) EXPECT_FALSE(fs::exists(work / name)) << name;
  ExpectExactLength(work / "long!.wav", work / "long!!s.mp3", (long long)frames, 2, false);
  EXPECT_TRUE(IsHeaderFrameThen(FileBytes(work / "long!!s.mp3"), DataChunk(work / "long!.wav")));
  ExpectTone(DataChunk(work / "short2!.wav"), 2.5, 44100, 2);
}

// SIGTERM while a long file is split over the processors: the helpers end
// their segments and the program exits at once with the interruption's
// status, the source untouched and no temporary left. (A quiet machine may
// finish the file before the signal comes: then it is simply complete.)
TEST(SplitFileInterrupted, EndsAtOnceAndLeavesNoTemporary) {
  TempFolder work;
  Tone(work, "long.wav", 600.0);
  const std::vector<std::uint8_t> source = FileBytes(work / "long.wav");
  const std::string script =
      "cd " + ShellQuote(work.Path()) + " || exit 99; XDG_CONFIG_HOME=" + ShellQuote(work / "config") +
      " timeout -s KILL 120 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + ShellQuote(ONDRIX_PROGRAM) +
      " long.wav --outputboth 2>err.txt </dev/null & pid=$!; "
      "for i in $(seq 600); do ls -a | grep -q '[.]part$' && break; sleep 0.01; done; "
      "kill -TERM $pid; wait $pid; exit $?";
  const int raw = std::system(("sh -c " + ShellQuote(script)).c_str());
  ASSERT_TRUE(WIFEXITED(raw)) << raw;
  const int status = WEXITSTATUS(raw);
  ASSERT_TRUE(status == 130 || status == 0) << status << ": " << ReadText(work / "err.txt");
  EXPECT_EQ(FileBytes(work / "long.wav"), source);
  for (const auto& entry : fs::directory_iterator(work.Path())) {
    const std::string name = entry.path().filename();
    if (status == 130) {
      EXPECT_TRUE(name == "long.wav" || name == "config" || name == "err.txt") << name;
    } else {
      EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    }
  }
  if (status == 0) ExpectExactLength(work / "long!.wav", work / "long!!s.mp3", 600LL * 44100, 2, false);
}

}  // namespace
