// SPDX-License-Identifier: GPL-3.0-or-later
// The raw .mp3 files Ondrix encodes, as players and music libraries read them:
// decoded by ffmpeg and mpg123 to exactly the source's length, clean for
// mp3val, at every bit rate, and with the source's tags.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>

#include "RawMp3Support.h"
#include "codecs/Mp3Frames.h"

using namespace ondrix::cli;
using namespace ondrix::codecs;

namespace fs = std::filesystem;

namespace {

TEST(RawMp3, DecodesToTheSourcesLengthInEveryLayout) {
  if (!HaveTools()) GTEST_SKIP() << "ffmpeg, mpg123 or mp3val missing";
  TempFolder work;
  // An MPEG-1 Layer III frame holds 1152 samples, so the lengths are nothing, a single sample, one
  // short of a frame, exactly one, one over, and a full second. Encoder delay and padding show
  // most easily as a wrong length at these edges.
  const std::vector<long long> lengths = {0, 1, 1151, 1152, 1153, 44100};
  for (const ToneLayout& layout : DemoLayouts()) {
    for (const long long samples : lengths) {
      ToneLayout named = layout;
      // The length goes in front of the layout's name, so each pair has a file of its own. Tone
      // takes seconds, hence the division by the layout's rate.
      Tone(work, std::to_string(samples) + "-" + layout.FileName, static_cast<double>(samples) / layout.SamplesPerSec,
           named);
    }
  }
  const ProgramRun run = RunOndrix(work.Path(), {"*.wav", "--outputboth"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const ToneLayout& layout : DemoLayouts()) {
    for (const long long samples : lengths) {
      // The stem drops the ".wav", as the outputs put their marks before the extension: "!.wav"
      // and "!!s.mp3".
      const std::string base = work / (std::to_string(samples) + "-" + fs::path(layout.FileName).stem().string());
      SCOPED_TRACE(base);
      // The expected length is the source's at 44100 Hz, rounded to the nearest by adding half the
      // divisor first. One sample at 22050 Hz would give (44100 + 11025) / 22050 = 2. The last
      // argument is true where the rate changes.
      ExpectExactLength(base + "!.wav", base + "!!s.mp3",
                        (samples * 44100 + layout.SamplesPerSec / 2) / layout.SamplesPerSec, 2,
                        layout.SamplesPerSec != 44100);
    }
  }
}

// At each rate of the table: sources of the listed lengths at that rate and
// one resampled from 44100 Hz. On Automatic, the summary names the bit rate
// that the frames are written at.
TEST(RawMp3, DecodesToTheSourcesLengthAtEveryRate) {
  if (!HaveTools()) GTEST_SKIP() << "ffmpeg, mpg123 or mp3val missing";
  struct Rate {
    long samplesPerSec;
    unsigned kbit;  // mono, on Automatic
  };
  // The position in this table is the number given to --freq, so the order matters: 0 is 48000 Hz
  // and 8 is 8000 Hz.
  const std::array<Rate, 9> rates = {Rate{48000, 64}, {44100, 64}, {32000, 64}, {24000, 32}, {22050, 32},
                                     {16000, 32},     {12000, 24}, {11025, 24}, {8000, 16}};
  const std::vector<long long> lengths = {0, 1, 1151, 1152, 1153};
  for (int frequency = 0; frequency <= 8; ++frequency) {
    const long rate = rates[static_cast<std::size_t>(frequency)].samplesPerSec;
    const unsigned kbit = rates[static_cast<std::size_t>(frequency)].kbit;
    SCOPED_TRACE(rate);
    TempFolder work;
    // The name is left empty because Tone is given one for each file.
    const ToneLayout atRate{"", static_cast<int>(rate), 1, 16, SampleKind::Pcm};
    for (const long long samples : lengths)
      Tone(work, std::to_string(samples) + ".wav", static_cast<double>(samples) / static_cast<double>(rate), atRate);
    // This one source must be resampled, except at --freq=1, where it already has the target's
    // rate.
    Tone(work, "from44100.wav", 1153.0 / 44100, {"", 44100, 1, 16, SampleKind::Pcm});
    const ProgramRun run =
        RunOndrix(work.Path(), {"*.wav", "--outputboth", "--mono", "--freq=" + std::to_string(frequency)});
    ASSERT_EQ(run.status, 0) << run.err;
    // The summary is looked for in the error output. The rate it names is compared below with the
    // one in the frames themselves.
    EXPECT_TRUE(Contains(run.err, "compressed at " + std::to_string(kbit) + " kbit/s")) << run.err;
    for (const long long samples : lengths) {
      const std::string base = work / std::to_string(samples);
      ExpectExactLength(base + "!.wav", base + "!!s.mp3", samples, 1, false);
      const std::vector<std::uint8_t> data = DataChunk(base + "!.wav");
      // A source without samples gives an empty data chunk, so there is no frame header to read.
      if (samples == 0) {
        EXPECT_TRUE(data.empty()) << base;
        continue;
      }
      // parseFrameHeader is given a pointer and no length, so the four bytes of a header must be
      // known to be there.
      ASSERT_GE(data.size(), 4U) << base;
      const std::optional<Mp3FrameHeader> header = parseFrameHeader(data.data());
      ASSERT_TRUE(header) << base;
      EXPECT_EQ(header->kbitPerSec, kbit) << base;
    }
    // Adding 22050, half of 44100, rounds to the nearest: at 48000 Hz the exact length is 1254.97
    // samples, and (1153 * 48000 + 22050) / 44100 gives 1255.
    ExpectExactLength(work / "from44100!.wav", work / "from44100!!s.mp3", (1153 * rate + 22050) / 44100, 1,
                      rate != 44100);
  }
}

// The WAVE output's format record: tag 85 with its twelve bytes.
struct Mp3Record {
  // The zeros stand for a record that was missing or too short, and so fail the checks on the byte
  // rate.
  std::uint32_t AvgBytesPerSec = 0;
  std::uint16_t BlockAlign = 0, BlockSize = 0;
};
Mp3Record RecordOf(const std::string& wave) {
  const std::vector<std::uint8_t> file = FileBytes(wave);
  const std::optional<Chunk> fmt = Find(Chunks(file), "fmt ");
  // 18 bytes of common fields and the 12 extra ones make 30. The block size at offset 24 lies in
  // the extra part, so a shorter chunk must not be read.
  if (!fmt || fmt->Size < 30) return {};
  return {Le32(file, fmt->At + 8), Le16(file, fmt->At + 12), Le16(file, fmt->At + 24)};
}

TEST(RawMp3, EveryBitRateOfEachMpegVersionAndVbr) {
  if (!HaveTools()) GTEST_SKIP() << "ffmpeg, mpg123 or mp3val missing";
  struct Version {
    int frequency;
    long rate;
  };
  // The three rates stand for MPEG-1, MPEG-2 and MPEG-2.5, each with its number for --freq.
  for (const Version version : {Version{1, 44100}, Version{4, 22050}, Version{7, 11025}}) {
    TempFolder work;
    Tone(work, "tone.wav", 0.5, {"", static_cast<int>(version.rate), 1, 16, SampleKind::Pcm});
    for (const unsigned kbit : mp3Bitrates(static_cast<std::uint32_t>(version.rate))) {
      SCOPED_TRACE(std::to_string(version.rate) + " Hz, " + std::to_string(kbit) + " kbit/s");
      // The outputs of the bit rate before are still in the folder; they come from this same
      // source, so each run may replace them.
      const ProgramRun run =
          RunOndrix(work.Path(), {"tone.wav", "--outputboth", "--mono", "--freq=" + std::to_string(version.frequency),
                                  "--bitrate=" + std::to_string(kbit)});
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_TRUE(Contains(run.err, "compressed at " + std::to_string(kbit) + " kbit/s")) << run.err;
      const Mp3Record record = RecordOf(work / "tone!.wav");
      // kbit * 1000 / 8 is kbit * 125 bytes per second: 64 kbit/s gives 8000.
      EXPECT_EQ(record.AvgBytesPerSec, kbit * 125);
      EXPECT_EQ(record.BlockAlign, 1);
      EXPECT_EQ(record.BlockSize, frameBytes(static_cast<std::uint32_t>(version.rate), kbit));
      const Decoded decoded = DecodeMp3(FileBytes(work / "tone!!s.mp3"));
      ASSERT_TRUE(decoded.ok);
      // At 11025 Hz half a second is 5512.5 samples and (11025 + 1) / 2 gives 5513; the two even
      // rates divide without a rest.
      EXPECT_EQ(decoded.Frames(), (version.rate + 1) / 2);  // half a second, rounded as the tone was
      // A sine crosses zero twice in each cycle, so 330 Hz gives 660 crossings per second.
      EXPECT_NEAR(CrossingsPerSecond(decoded, 0), 2 * 330.0, 10.0);
      // A sine of amplitude 0.5 has an RMS of about 0.354. Below 24 kbit/s the encoding is
      // coarser, so more deviation is allowed.
      EXPECT_NEAR(Rms(decoded, 0), 0.5 / std::sqrt(2.0), kbit < 24 ? 0.08 : 0.05);
      EXPECT_EQ(Mp3valProblems(work / "tone!!s.mp3"), "");
    }
  }

  // A variable bit rate: a "Xing" header frame, the same length, smaller at
  // a lower quality, and a WAVE record that states the average byte rate.
  TempFolder work;
  Tone(work, "tone.wav", 2.0);
  // The sizes are noted during the loop because each run replaces the file of the one before.
  std::map<int, std::uintmax_t> sizes;
  for (const int quality : {0, 2, 9}) {
    SCOPED_TRACE(quality);
    const ProgramRun run = RunOndrix(work.Path(), {"tone.wav", "--outputboth", "/vbr=" + std::to_string(quality)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.err, "variable bit rate, quality " + std::to_string(quality))) << run.err;
    const std::vector<std::uint8_t> raw = FileBytes(work / "tone!!s.mp3");
    const std::vector<std::uint8_t> frames = AfterId3(raw);
    // In a stereo MPEG-1 frame the word stands behind 4 bytes of header and 32 of side
    // information, at offset 36, well within these 64 bytes.
    EXPECT_TRUE(Contains(std::string(frames.begin(), frames.begin() + 64), "Xing"));
    const Decoded decoded = DecodeMp3(raw);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.Frames(), 2 * 44100);
    EXPECT_NEAR(Rms(decoded, 0), 0.5 / std::sqrt(2.0), 0.05);
    ExpectExactLength(work / "tone!.wav", work / "tone!!s.mp3", 2 * 44100, 2, false);
    const Mp3Record record = RecordOf(work / "tone!.wav");
    EXPECT_EQ(record.BlockAlign, 1);
    // Frames of a variable bit rate differ in length, so the record gives no fixed size for them.
    EXPECT_EQ(record.BlockSize, 0);
    const double data = static_cast<double>(DataChunk(work / "tone!.wav").size());
    // The tone lasts two seconds, so half the data chunk's size is the average per second.
    EXPECT_NEAR(record.AvgBytesPerSec, data / 2.0, 1.0);
    sizes[quality] = raw.size();
  }
  // A higher number means lower quality and so a smaller file.
  EXPECT_LT(sizes[9], sizes[2]);
  EXPECT_LT(sizes[2], sizes[0]);
  // Without a bit rate or quality this run encodes at a constant rate, over the last variable
  // one's file. Quality 2 must come out smaller for this tone.
  const ProgramRun cbr = RunOndrix(work.Path(), {"tone.wav", "--outputmp3"});
  ASSERT_EQ(cbr.status, 0) << cbr.err;
  EXPECT_LT(sizes[2], fs::file_size(work / "tone!!s.mp3"));
}

TEST(RawMp3, BitRatesTheTargetDoesNotAllowAreRefused) {
  TempFolder work;
  Tone(work, "tone.wav", 0.1);
  // --freq=4 is 22050 Hz, where Layer III ends at 160 kbit/s; 320 exists only at the MPEG-1 rates.
  // The rate is thus checked against the target and not against one common list.
  const ProgramRun high = RunOndrix(work.Path(), {"tone.wav", "--bitrate=320", "--freq=4"});
  EXPECT_EQ(high.status, 2);
  EXPECT_TRUE(Contains(high.err,
                       "'320' is no bit rate at 22050 Hz: allowed are 8, 16, 24, 32, 40, 48, 56, 64, 80, "
                       "96, 112, 128, 144, 160 kbit/s"))
      << high.err;
  // With no --freq the list in the message is that of the MPEG-1 rates, which starts at 32.
  const ProgramRun odd = RunOndrix(work.Path(), {"tone.wav", "/bitrate=100"});
  EXPECT_EQ(odd.status, 2);
  EXPECT_TRUE(Contains(odd.err, "allowed are 32, 40, 48")) << odd.err;
  const ProgramRun quality = RunOndrix(work.Path(), {"tone.wav", "--vbr=10"});
  EXPECT_EQ(quality.status, 2);
  EXPECT_TRUE(Contains(quality.err, "'10'")) << quality.err;
  // This must come before the last run, which does write the file: up to here three refused
  // commands may have left nothing behind.
  EXPECT_FALSE(fs::exists(work / "tone!.wav"));
  // The later choice wins: a variable bit rate after a refused constant one.
  const ProgramRun later = RunOndrix(work.Path(), {"tone.wav", "--bitrate=320", "--freq=4", "--vbr=4", "--mono"});
  EXPECT_EQ(later.status, 0) << later.err;
}

}  // namespace
