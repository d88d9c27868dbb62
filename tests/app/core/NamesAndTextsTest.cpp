// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "app/core/Estimates.h"
#include "app/core/OutputNames.h"
#include "app/core/Paths.h"
#include "app/core/TargetFormatText.h"

using namespace ondrix::app;

namespace {

// Checks the functions that turn settings and figures into paths and display texts, mostly through
// tables of inputs with the exact strings expected. Paths are joined and matched against masks
// first, then output names are derived from a source name and the Settings. The last tests cover
// the compression summary line, and the progress figures together with the texts made from them.
// Apart from one temporary folder holding song.wav, the paths are plain strings that need not
// exist.
TEST(Paths, AddDirSplitAndMasks) {
  EXPECT_EQ(AddDir("/", "Ondrix.ini"), "/Ondrix.ini");
  EXPECT_EQ(AddDir("/music", "song.wav"), "/music/song.wav");
  EXPECT_EQ(AddDir("/music/", "song.wav"), "/music/song.wav");
  EXPECT_EQ(AddDir("", "song.wav"), "/song.wav");
  EXPECT_EQ(AddDir("/music", "/other/song.wav"), "/other/song.wav");  // a whole path stays whole

  struct Case {
    std::string name, mask;
    bool match;
  };
  const std::vector<Case> cases = {
      {"song.wav", "*.wav", true},
      {"SONG.WAV", "*.wav", true},
      {"song.wave", "*.wav", false},
      {"a.b.wav", "*.wav", true},
      {".wav", "*.wav", true},
      {"song.wav", "s?ng.*", true},
      {"song.wav", "song.wav", true},
      {"song.wav", "so*g*.w*v", true},
      {"song.mp3", "*.wav", false},
      {"x", "*", true},
      {"", "*", true},
      {"ab", "a?b", false},
      // Brackets, and "?" as one whole UTF-8 character.
      {"take3.wav", "take[0-9].wav", true},
      {"takeX.wav", "take[0-9].wav", false},
      {"TAKE3.WAV", "take[0-9].wav", true},
      {"takeb.wav", "take[!a].wav", true},
      {"caf\xc3\xa9.wav", "caf?.wav", true},
      {"caf\xc3\xa9.wav", "caf??.wav", false},
      {"\xe6\x9b\xb2.wav", "?.wav", true},
      {"take[1].wav", "take[1].wav", true},
      {"a*b.wav", "a\\*b.wav", true},
      {"axb.wav", "a\\*b.wav", false},
      {"caf\xe9.wav", "*.wav", true},  // no UTF-8: matched byte by byte
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST(OutputNames, Table) {
  TempFolder music;
  // The row whose outDir is this folder spelt with "/." relies on a real folder and file to show
  // that output and source would meet.
  music.Write("song.wav", "x");
  struct Case {
    bool same;
    std::string outDir, item, dest, raw, copy, caption;
    // Last and with a default, so that only the rows about MP3 output need to give it.
    bool outputWav = true;
  };
  const std::string m = music.Path().string();
  // Beside its source an output gets a "!" so that it cannot take the source's name: song.wav
  // gives song!.wav. The raw name adds "!s.mp3" to that stem, hence song!!s.mp3 here but
  // song!s.mp3 in another folder. The copy name has no mark. The caption is the destination name,
  // or that name ending in ".mp3" when outputWav is false.
  const std::vector<Case> cases = {
      {true, "", "song.wav", m + "/song!.wav", m + "/song!!s.mp3", m + "/song.mp3", m + "/song!.wav"},
      {false, "/out", "song.wav", "/out/song.wav", "/out/song!s.mp3", "/out/song.mp3", "/out/song.wav"},
      {false, "/out/", "song.wav", "/out/song.wav", "/out/song!s.mp3", "/out/song.mp3", "/out/song.mp3", false},
      // OutputFolder names the source's own folder, spelt differently: never overwrite the source.
      {false, m + "/.", "song.wav", m + "/song!.wav", m + "/song!!s.mp3", m + "/./song.mp3", m + "/song!.wav"},
      {true, "", "song.wav", m + "/song!.wav", m + "/song!!s.mp3", m + "/song.mp3", m + "/song!.mp3", false},
      {true, "", "LOUD.WAV", m + "/LOUD!.wav", m + "/LOUD!!s.mp3", m + "/LOUD.mp3", m + "/LOUD!.wav"},
      // A name without ".wav" keeps every character of its own.
      {true, "", "a.b", m + "/a.b!.wav", m + "/a.b!!s.mp3", m + "/a.b.mp3", m + "/a.b!.wav"},
      {false, "/out", "a.b", "/out/a.b", "/out/a.b!s.mp3", "/out/a.b.mp3", "/out/a.b"},
      {true, "", "track01", m + "/track01!.wav", m + "/track01!!s.mp3", m + "/track01.mp3", m + "/track01!.wav"},
      {true, "", "ab", m + "/ab!.wav", m + "/ab!!s.mp3", m + "/ab.mp3", m + "/ab!.wav"},
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.OutputsBesideSources = c.same;
    settings.OutputFolder = c.outDir;
    settings.OutputWav = c.outputWav;
    const OutputNames names = MakeOutputNames(m, c.item, settings);
    EXPECT_EQ(names.SourceFileName, m + "/" + c.item);
    EXPECT_EQ(names.DestFileName, c.dest) << c.outDir;
    EXPECT_EQ(names.RawMp3Name, c.raw) << c.outDir;
    EXPECT_EQ(names.CopyMp3Name, c.copy) << c.outDir;
    EXPECT_EQ(DestCaption(names, settings), c.caption) << c.outDir;
  }
}

// A file brought in from another folder keeps its outputs beside it, or goes
// under its own name into OutputFolder.
TEST(OutputNames, ItemFromAnotherFolder) {
  // Left at its defaults, which put outputs beside their sources; the first half of the test
  // depends on that.
  Settings settings;
  // The item is a whole path, so "/music" plays no part in any of the names.
  const OutputNames beside = MakeOutputNames("/music", "/other/song.wav", settings);
  EXPECT_EQ(beside.SourceFileName, "/other/song.wav");
  EXPECT_EQ(beside.DestFileName, "/other/song!.wav");
  EXPECT_EQ(beside.RawMp3Name, "/other/song!!s.mp3");
  EXPECT_EQ(beside.CopyMp3Name, "/other/song.mp3");
  settings.OutputsBesideSources = false;
  settings.OutputFolder = "/out";
  const OutputNames inOutDir = MakeOutputNames("/music", "/other/song.wav", settings);
  EXPECT_EQ(inOutDir.DestFileName, "/out/song.wav");
  EXPECT_EQ(inOutDir.RawMp3Name, "/out/song!s.mp3");
  EXPECT_EQ(inOutDir.CopyMp3Name, "/out/song.mp3");
}

TEST(FormatText, BitRateAndSummaryLine) {
  struct Case {
    int frequency;
    bool stereo, quick;
    std::string line;
  };
  // Indexes outside the table fall to its nearest end: -1 reads as 0 (48000 Hz) and 42 as 8 (8000
  // Hz). "Quick" follows two spaces and "Slow" one, and the comparison is exact. A combination
  // without a bit rate prints "Not Valid" in place of the number.
  const std::vector<Case> cases = {
      {1, true, true, "Compression : 44100 Hz, Stereo,  Quick 128Kb/s"},
      {4, false, false, "Compression : 22050 Hz, Mono, Slow 32Kb/s"},
      {2, true, true, "Compression : 32000 Hz, Stereo,  Quick 128Kb/s"},
      {0, false, true, "Compression : 48000 Hz, Mono,  Quick 64Kb/s"},
      {3, true, true, "Compression : 24000 Hz, Stereo,  Quick Not Valid"},
      {6, false, false, "Compression : 12000 Hz, Mono, Slow 24Kb/s"},  // the rate written
      {7, false, true, "Compression : 11025 Hz, Mono,  Quick 24Kb/s"},
      {8, false, true, "Compression : 8000 Hz, Mono,  Quick 16Kb/s"},
      {8, true, true, "Compression : 8000 Hz, Stereo,  Quick Not Valid"},
      {-1, true, true, "Compression : 48000 Hz, Stereo,  Quick 128Kb/s"},  // none chosen yet
      {42, false, true, "Compression : 8000 Hz, Mono,  Quick 16Kb/s"},
  };
  for (const Case& c : cases) {
    Settings s;
    s.RateIndex = c.frequency;
    s.Stereo = c.stereo;
    s.Quick = c.quick;
    EXPECT_EQ(SummaryLine(s), c.line);
  }
}

TEST(Estimates, GaugesAndTimes) {
  // First tick of a single 1,000,000-byte file: one byte counts as done.
  ProgressFigures f =
      ComputeProgress({.Position = 0, .CurrentSize = 1000000, .TotalBytes = 1000000, .ElapsedSeconds = 1});
  // Position counts from zero, so the bytes done are Position + 1: here 1 of 1,000,000, which is 0
  // percent. One second for one byte makes the estimated total 1,000,000 seconds.
  EXPECT_EQ(f.FilePercent, 0);
  EXPECT_DOUBLE_EQ(f.TotalSeconds, 1000000);

  // Second file of a batch of 1,500,000 bytes, position 249,999 of 500,000.
  f = ComputeProgress(
      {.Position = 249999, .CurrentSize = 500000, .DoneBytes = 1000000, .TotalBytes = 1500000, .ElapsedSeconds = 10});
  EXPECT_EQ(f.FilePercent, 50);
  // 1,000,000 bytes of finished files plus 250,000 of this one, out of 1,500,000, is 83.3 percent,
  // shown as 83.
  EXPECT_EQ(f.BatchPercent, 83);

  // Ten minutes with half the batch done.
  f = ComputeProgress(
      {.Position = 499999, .CurrentSize = 1000000, .DoneBytes = 0, .TotalBytes = 1000000, .ElapsedSeconds = 600});
  // 500,000 of 1,000,000 bytes took 600 seconds, so the whole is put at 1200 and 600 remain.
  EXPECT_EQ(DurationText(f.RemainingSeconds), "0:10:00");
  EXPECT_EQ(DurationText(f.TotalSeconds), "0:20:00");

  // The end of a 10-byte file: 11 of 10 shows 100; an empty source shows 100.
  EXPECT_EQ(ComputeProgress({.Position = 10, .CurrentSize = 10, .TotalBytes = 10}).FilePercent, 100);
  // A size of zero must not be divided by.
  EXPECT_EQ(ComputeProgress({.Position = 0, .CurrentSize = 0, .TotalBytes = 10}).FilePercent, 100);

  // The time ratio counts the source's real bytes per second.
  f = ComputeProgress({.Position = 352799,
                       .CurrentSize = 10000000,
                       .TotalBytes = 10000000,
                       .ElapsedSeconds = 4,
                       .CurrentBytesPerSecond = 176400});
  // The ratio is time spent over audio done: 352,800 bytes at 176,400 per second are 2 seconds of
  // audio, and 4 / 2 gives 2.000.
  EXPECT_EQ(TimeRatioText(f.TimeRatio), "2.000");
  f = ComputeProgress({.Position = 7999,
                       .CurrentSize = 80000,
                       .DoneBytes = 176400,
                       .TotalBytes = 256400,
                       .ElapsedSeconds = 4,
                       .DoneAudioSeconds = 1,
                       .CurrentBytesPerSecond = 8000});
  // 8,000 bytes at 8,000 per second add one second to the one already done, so again 4 / 2. The
  // finished file counts by its seconds, because its byte rate may differ from the current one.
  EXPECT_EQ(TimeRatioText(f.TimeRatio), "2.000");
  // Other files in flight add their bytes to the batch and their audio to the ratio.
  f = ComputeProgress({.Position = 7999,
                       .CurrentSize = 80000,
                       .DoneBytes = 176400,
                       .TotalBytes = 512800,
                       .ElapsedSeconds = 4,
                       .DoneAudioSeconds = 1,
                       .CurrentBytesPerSecond = 8000,
                       .OtherFilesBytes = 168400,
                       .OtherFilesAudioSeconds = 1});
  EXPECT_EQ(f.FilePercent, 10);
  // The sum is 176,400 + 8,000 + 168,400. That is 68.8 percent, and the fraction is cut off, not
  // rounded.
  EXPECT_EQ(f.BatchPercent, 68);  // 352800 of 512800
  // One second each from the finished files, the current file and the others in flight: 4 / 3.
  EXPECT_EQ(TimeRatioText(f.TimeRatio), "1.333");
  EXPECT_EQ(TimeRatioText(0.5234), "0.523");
  // Rounded at the second decimal here, with a zero filling the third.
  EXPECT_EQ(TimeRatioText(12.3456), "12.350");
}

TEST(Estimates, DurationsKeepTheirHours) {
  EXPECT_EQ(DurationText(0), "0:00:00");
  // Fractions of a second are dropped, so a duration never shows a second that has not fully
  // passed.
  EXPECT_EQ(DurationText(59.9), "0:00:59");
  EXPECT_EQ(DurationText(3661), "1:01:01");
  // Hours run on past 24 instead of wrapping into days.
  EXPECT_EQ(DurationText(25 * 3600), "25:00:00");
  EXPECT_EQ(DurationText(-5), "0:00:00");
  // Dividing by zero gives infinity, which has no whole number of seconds; like a negative
  // duration it shows as zero.
  EXPECT_EQ(DurationText(1.0 / 0.0), "0:00:00");
  // The text of a clock time can depend on the time zone, so only its presence is checked.
  EXPECT_FALSE(ClockTimeText(0).empty());
}

}  // namespace
