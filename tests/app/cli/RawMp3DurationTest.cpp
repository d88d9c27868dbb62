// SPDX-License-Identifier: GPL-3.0-or-later
// The length that music libraries and tag readers show for Ondrix's raw .mp3
// files, at every rate, mono and stereo, on the automatic bit rate, the lowest
// constant one and a variable one: ffprobe, mutagen and, where it is
// installed, exiftool. mutagen gives the gapless length; the others count
// whole frames, the encoder's delay and end padding included (exiftool the
// header frame too), as they do for libmp3lame's own files.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "RawMp3Support.h"
#include "codecs/Mp3Frames.h"

using namespace ondrix::cli;
using namespace ondrix::codecs;

namespace {

bool Have(const std::string& probe) { return std::system((probe + " >/dev/null 2>&1").c_str()) == 0; }

// A reader's length in seconds, or NaN when it printed none.
double Seconds(const std::string& printed) {
  char* end = nullptr;
  const double value = std::strtod(printed.c_str(), &end);
  return end == printed.c_str() ? std::nan("") : value;
}

double FfprobeSeconds(const std::string& file) {
  return Seconds(Capture("ffprobe -v error -show_entries format=duration -of csv=p=0 " + ShellQuote(file)));
}
double MutagenSeconds(const std::string& file) {
  return Seconds(
      Capture("/usr/bin/python3 -c 'import sys, mutagen.mp3; print(mutagen.mp3.MP3(sys.argv[1]).info.length)' " +
              ShellQuote(file)));
}
double ExiftoolSeconds(const std::string& file) {
  return Seconds(Capture("exiftool -n -s3 -Duration " + ShellQuote(file)));
}

TEST(RawMp3Duration, EveryReaderShowsTheSourcesLengthWithinAFrame) {
  if (!HaveTools()) GTEST_SKIP() << "ffmpeg, mpg123 or mp3val missing";
  const bool mutagen = Have("/usr/bin/python3 -c 'import mutagen'");
  const bool exiftool = Have("command -v exiftool");
  if (!mutagen) GTEST_SKIP() << "python3-mutagen missing";
  const std::array<long, 9> rates = {48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000};
  const double seconds = 7.3;
  std::string table = "rate ch mode | ffprobe mutagen exiftool (s, source " + std::to_string(seconds) + ")\n";
  for (int frequency = 0; frequency <= 8; ++frequency) {
    const long rate = rates[static_cast<std::size_t>(frequency)];
    TempFolder work;
    Tone(work, "tone.wav", seconds, {"", static_cast<int>(rate), 2, 16, SampleKind::Pcm});
    const double frame = double(samplesPerFrame(static_cast<std::uint32_t>(rate))) / double(rate);
    const std::string lowest = std::to_string(mp3Bitrates(static_cast<std::uint32_t>(rate)).front());
    for (const bool mono : {true, false}) {
      for (const std::string& mode : {std::string("auto"), "--bitrate=" + lowest, std::string("--vbr=4")}) {
        const std::string name = std::to_string(rate) + (mono ? " mono " : " stereo ") + mode;
        SCOPED_TRACE(name);
        std::vector<std::string> args = {"tone.wav", "--outputmp3", "--freq=" + std::to_string(frequency)};
        if (mono) args.push_back("--mono");
        if (mode != "auto") args.push_back(mode);
        const ProgramRun run = RunOndrix(work.Path(), args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string mp3 = work / "tone!!s.mp3";
        const double probe = FfprobeSeconds(mp3);
        const double mut = MutagenSeconds(mp3);
        const double delay = double(kMp3EncoderDelay) / double(rate);
        const auto within = [&](double shown) {
          return shown >= seconds - frame && shown <= seconds + delay + 3 * frame;
        };
        EXPECT_TRUE(within(probe)) << probe;
        EXPECT_NEAR(mut, seconds, frame);
        char row[160];
        if (exiftool) {
          const double exif = ExiftoolSeconds(mp3);
          EXPECT_TRUE(within(exif)) << exif;
          std::snprintf(row, sizeof row, "%s | %.4f %.4f %.4f\n", name.c_str(), probe, mut, exif);
        } else {
          std::snprintf(row, sizeof row, "%s | %.4f %.4f -\n", name.c_str(), probe, mut);
        }
        table += row;
      }
    }
  }
  std::printf("%s", table.c_str());
}

}  // namespace
