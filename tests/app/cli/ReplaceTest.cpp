// SPDX-License-Identifier: GPL-3.0-or-later
// What an output may replace, through the real program: only the outputs of
// this same source, or with --overwrite any MP3 file at its name. A file
// that something else made is named with its maker, kept, and its source
// kept too.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "../core/ExfatMount.h"
#include "BatchFiles.h"
#include "RunOndrix.h"

namespace fs = std::filesystem;

namespace {

// A source's path as its outputs record it: links resolved.
std::string Recorded(const TempFolder& w, const std::string& name) { return fs::weakly_canonical(w / name).string(); }

// Another take under the same name and of the same length: its second half is silent.
void Retake(const TempFolder& w, const std::string& name, double seconds) {
  // The new file has the same name, size and header as the old take and differs only in its audio.
  // A check of name or length therefore cannot tell the two apart.
  Tone(w, name, seconds);
  std::vector<std::uint8_t> bytes = FileBytes(w / name);
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2), bytes.end(), 0);
  w.Write(name, std::string(bytes.begin(), bytes.end()));
}

// An MP3 WAVE file made by Ondrix from a tone, under another name.
void Mp3Wave(const TempFolder& w, const std::string& name, double seconds) {
  // The names "made.wav" and "made!.wav" are used on the way and must be free in the folder. At
  // the end just the renamed file is left.
  Tone(w, "made.wav", seconds);
  // In a helper ASSERT leaves only the helper, not the calling test; the steps after it are
  // skipped.
  ASSERT_EQ(RunOndrix(w.Path(), {"made.wav"}).status, 0);
  fs::rename(w / "made!.wav", w / name);
  fs::remove(w / "made.wav");
}

// An output as a version of Ondrix that recorded no source wrote it: its
// "ondx" chunk dropped, the RIFF size made to fit.
void DropSourceRecord(const std::string& name) {
  const std::vector<std::uint8_t> bytes = FileBytes(name);
  // Reads four bytes, low one first, without a check of its own: the loop below makes sure that 8
  // bytes are there.
  const auto le32 = [&](std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
  };
  // The first 12 bytes, "RIFF", its size and "WAVE", are no chunk and are kept as they are; the
  // size is set right at the end.
  std::string kept(bytes.begin(), bytes.begin() + 12);
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    // A chunk takes 8 bytes of head, its body, and a pad byte if the size is odd: a size of 5
    // makes 14. The minimum keeps the end within the file if a size claims more than is there.
    const std::size_t end = std::min(bytes.size(), at + 8 + le32(at + 4) + (le32(at + 4) & 1));
    if (std::string(bytes.begin() + at, bytes.begin() + at + 4) != "ondx")
      kept.append(bytes.begin() + at, bytes.begin() + end);
    // The step is at least 8 bytes or reaches the end of the file, so the loop ends even at a
    // chunk of size 0.
    at = end;
  }
  // The RIFF size counts everything behind its own field, which is the file's length less 8. It
  // stands at offset 4, low byte first.
  const std::uint32_t riff = static_cast<std::uint32_t>(kept.size() - 8);
  for (int k = 0; k < 4; ++k) kept[4 + k] = static_cast<char>(riff >> (8 * k));
  // The file is now shorter, so the old one is truncated and leaves no tail. The unnamed stream
  // closes at the end of this statement, and the next run finds the file complete.
  std::ofstream(name, std::ios::binary | std::ios::trunc) << kept;
}

// One run of the program with the exit status it must give, and what changes in the folder just
// before it.
struct Step {
  std::function<void(const TempFolder&)> Before;  // may be empty
  std::vector<std::string> Args;
  int Status;
};

// A case runs from Setup through its Steps in order to Check, all in one folder, so that each step
// meets the outputs of those before.
struct ReplaceCase {
  const char* Name;
  std::function<void(const TempFolder&)> Setup;
  std::vector<Step> Steps;
  // The folder after the runs, and what the last one said.
  std::function<void(const TempFolder&, const ProgramRun&)> Check;
};

// Two outputs double the names that may be taken, and --delete puts the source at stake: if a run
// wrongly counts as done, the missing source shows it.
const std::vector<std::string> kIntoOut = {"--dest=out", "--outputboth", "--delete"};

// The list is taken by value, so neither the shared options nor the caller's list are changed.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

const std::vector<ReplaceCase>& Cases() {
  // A static within the function is built at the first call, whoever makes it, and lives until the
  // program ends, so references into it stay valid.
  static const std::vector<ReplaceCase> cases = {
      {"a name reused by a source in another folder",
       [](const TempFolder& w) {
         // The two sources differ in length, so the length of an output tells which of them it
         // holds.
         Tone(w, "a/song.wav", 0.5);
         Tone(w, "b/song.wav", 1.0);
         fs::create_directories(w / "out");
       },
       {{{}, With({"a/song.wav"}, kIntoOut), 0}, {{}, With({"b/song.wav"}, kIntoOut), 1}},
       [](const TempFolder& w, const ProgramRun& run) {
         // The second run was told to delete its source, but its output was refused, so the source
         // must stay and both outputs remain half a second long.
         EXPECT_TRUE(fs::exists(w / "b/song.wav"));
         ExpectTone(DataChunk(w / "out/song.wav"), 0.5, 44100, 2);
         ExpectTone(FileBytes(w / "out/song!s.mp3"), 0.5, 44100, 2);
         EXPECT_TRUE(Contains(
             run.err, w / "out/song.wav exists, made by Ondrix from " + Recorded(w, "a/song.wav") + "; it is kept"))
             << run.err;
       }},
      {"a recorder's reused name, another take of the same length",
       [](const TempFolder& w) {
         // The first run deletes this file, and the step after it puts another take at the same
         // path. Path and length then agree with what the output records, so only the audio itself
         // can tell that this is another source.
         Tone(w, "rec/ZOOM0001.WAV", 0.5);
         fs::create_directories(w / "out");
       },
       {{{}, With({"rec/ZOOM0001.WAV"}, kIntoOut), 0},
        {[](const TempFolder& w) { Retake(w, "rec/ZOOM0001.WAV", 0.5); }, With({"rec/ZOOM0001.WAV"}, kIntoOut), 1}},
       [](const TempFolder& w, const ProgramRun& run) {
         // The second take is found nowhere else, so deleting it would lose it.
         EXPECT_TRUE(fs::exists(w / "rec/ZOOM0001.WAV"));
         ExpectTone(DataChunk(w / "out/ZOOM0001.WAV"), 0.5, 44100, 2);  // the first take, whole
         ExpectTone(FileBytes(w / "out/ZOOM0001!s.mp3"), 0.5, 44100, 2);
         EXPECT_TRUE(
             Contains(run.err, "made by Ondrix from " + Recorded(w, "rec/ZOOM0001.WAV") + " when it held other audio"))
             << run.err;
       }},
      {"the raw copy of an MP3 WAVE file on the user's own MP3 file",
       [](const TempFolder& w) {
         // The file standing in for the user's own is a second long and the one to be copied half
         // a second, so that a replacement would show in the length.
         Mp3Wave(w, "show.wav", 0.5);
         Mp3Wave(w, "other.wav", 1.0);
         const std::vector<std::uint8_t> frames = DataChunk(w / "other.wav");  // an MP3 without any tag
         w.Write("show.mp3", std::string(frames.begin(), frames.end()));
         // Only its frames were needed; from here on show.wav is the one source in the folder.
         fs::remove(w / "other.wav");
       },
       {{{}, {"show.wav", "--outputmp3"}, 1}},
       [](const TempFolder& w, const ProgramRun& run) {
         // A raw copy would take exactly this name, as the source already holds MP3. The full
         // second shows that the user's file is untouched.
         ExpectTone(FileBytes(w / "show.mp3"), 1.0, 44100, 2);
         EXPECT_TRUE(Contains(
             run.err, w / "show.mp3 exists, not made by Ondrix or by a version that recorded no source; it is kept"))
             << run.err;
       }},
      {"an output of a version that recorded no source",
       [](const TempFolder& w) {
         Tone(w, "song.wav", 0.5);
         // No --delete here: the source must still be there for the second run to ask about.
         ASSERT_EQ(RunOndrix(w.Path(), {"song.wav"}).status, 0);
         DropSourceRecord(w / "song!.wav");
       },
       {{{}, {"song.wav", "--delete"}, 1}},
       [](const TempFolder& w, const ProgramRun& run) {
         // The source really is this output's own, but without the record nothing proves it, so
         // both files are kept.
         EXPECT_TRUE(fs::exists(w / "song.wav"));
         ExpectTone(DataChunk(w / "song!.wav"), 0.5, 44100, 2);
         // Named for what it may be, and the user told how to replace it.
         EXPECT_TRUE(Contains(run.err, w / "song!.wav exists, not made by Ondrix or by a version that recorded no "
                                           "source; it is kept"))
             << run.err;
         EXPECT_TRUE(Contains(
             run.err, "1 file at an output's name is kept, and its source; /Overwrite (--overwrite) replaces it"))
             << run.err;
       }},
      {"the raw copy of an MP3 WAVE file made again",
       [](const TempFolder& w) { Mp3Wave(w, "show.wav", 0.5); },
       {{{}, {"show.wav", "--outputmp3"}, 0}, {{}, {"show.wav", "--outputmp3"}, 0}},
       [](const TempFolder& w, const ProgramRun& run) {
         // Source and copy hold the same audio bytes: the frames are taken over without another
         // encoding, and just the tag comes before them.
         EXPECT_EQ(AfterId3(FileBytes(w / "show.mp3")), DataChunk(w / "show.wav"));
         EXPECT_TRUE(Contains(run.err, "1 copied")) << run.err;
       }},
      {"the same command run again replaces its own outputs",
       [](const TempFolder& w) { Tone(w, "song.wav", 0.5); },
       {{{}, {"song.wav", "--outputboth"}, 0}, {{}, {"song.wav", "--outputboth", "--delete"}, 0}},
       [](const TempFolder& w, const ProgramRun& run) {
         // The first run leaves the source in place; the second replaces both outputs and only
         // then may delete it.
         EXPECT_FALSE(fs::exists(w / "song.wav"));
         ExpectTone(DataChunk(w / "song!.wav"), 0.5, 44100, 2);
         // The raw file holds one header frame and then the very frames of the WAVE output, so
         // after a replacement the two outputs still belong together.
         EXPECT_TRUE(IsHeaderFrameThen(FileBytes(w / "song!!s.mp3"), DataChunk(w / "song!.wav")));
         EXPECT_TRUE(Contains(run.err, "1 of 1 files compressed")) << run.err;
       }},
      {"run again at another rate and bit rate",
       [](const TempFolder& w) { Tone(w, "in/song.wav", 0.5); },
       {{{}, {"in/song.wav", "--outputboth", "--dest=out"}, 0},
        {{}, {"in/song.wav", "--outputboth", "--dest=out", "--freq=2", "--bitrate=64"}, 0}},
       [](const TempFolder& w, const ProgramRun&) {
         // 32000 Hz is --freq=2, so the outputs are those of the second run. Other settings do not
         // make them the outputs of another source.
         ExpectTone(DataChunk(w / "out/song.wav"), 0.5, 32000, 2);
         ExpectTone(FileBytes(w / "out/song!s.mp3"), 0.5, 32000, 2);
       }},
      {"--overwrite replaces another source's outputs",
       [](const TempFolder& w) {
         // The setup is that of the first case; only the option differs, and with it the outcome
         // turns round.
         Tone(w, "a/song.wav", 0.5);
         Tone(w, "b/song.wav", 1.0);
         fs::create_directories(w / "out");
       },
       {{{}, With({"a/song.wav"}, kIntoOut), 0}, {{}, With({"b/song.wav", "/overwrite"}, kIntoOut), 0}},
       [](const TempFolder& w, const ProgramRun&) {
         // Here the source may go, since its audio is now in both outputs, as their length of a
         // full second shows.
         EXPECT_FALSE(fs::exists(w / "b/song.wav"));
         ExpectTone(DataChunk(w / "out/song.wav"), 1.0, 44100, 2);
         ExpectTone(FileBytes(w / "out/song!s.mp3"), 1.0, 44100, 2);
       }},
      {"--overwrite replaces no file of another kind",
       [](const TempFolder& w) {
         // The option covers MP3 files only, and out/song.wav holds PCM, so the run must still
         // refuse and keep its source.
         Tone(w, "in/song.wav", 0.5);
         Tone(w, "out/song.wav", 1.0);  // the user's own PCM file
       },
       {{{}, {"in/song.wav", "--dest=out", "--overwrite", "--delete"}, 1}},
       [](const TempFolder& w, const ProgramRun& run) {
         EXPECT_TRUE(fs::exists(w / "in/song.wav"));
         EXPECT_TRUE(Contains(run.err, "is not an MPEG Layer-3 WAVE file; it is kept")) << run.err;
       }},
      {"--skip-existing with another source's output of the same length",
       [](const TempFolder& w) {
         // Both sources last half a second, so an output of the right name and length is there
         // already, but it holds the other one's audio.
         Tone(w, "a/song.wav", 0.5);
         Retake(w, "b/song.wav", 0.5);
         fs::create_directories(w / "out");
       },
       {{{}, With({"a/song.wav"}, kIntoOut), 0}, {{}, With({"b/song.wav", "--skip-existing"}, kIntoOut), 1}},
       [](const TempFolder& w, const ProgramRun& run) {
         EXPECT_TRUE(fs::exists(w / "b/song.wav"));
         // Taking the file for complete would end in the deletion of a source that was never
         // encoded.
         EXPECT_FALSE(Contains(run.err, "already complete")) << run.err;
         EXPECT_TRUE(Contains(run.err, "made by Ondrix from " + Recorded(w, "a/song.wav"))) << run.err;
         ExpectTone(DataChunk(w / "out/song.wav"), 0.5, 44100, 2);
       }},
      {"--skip-existing with this source's own outputs",
       [](const TempFolder& w) { Tone(w, "a/song.wav", 0.5); },
       {{{}, {"a/song.wav", "--dest=out", "--outputboth"}, 0},
        {{}, {"a/song.wav", "--dest=out", "--outputboth", "--skip-existing"}, 0}},
       [](const TempFolder&, const ProgramRun& run) {
         // The counterpart to the case before: when the recorded source and its audio agree,
         // nothing is made again.
         EXPECT_TRUE(Contains(run.err, "1 already complete")) << run.err;
       }},
  };
  return cases;
}

// The parameter is a position in Cases(), not the case itself, so the failure message gets the
// case's name from the trace below.
class ReplaceOutputs : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ReplaceOutputs, OnlyThisSourcesOwn) {
  const ReplaceCase& c = Cases()[GetParam()];
  SCOPED_TRACE(c.Name);
  TempFolder work;
  c.Setup(work);
  ProgramRun last;
  for (const Step& step : c.Steps) {
    // Calling an empty std::function would throw, so a step without a change is passed over.
    if (step.Before) step.Before(work);
    last = RunOndrix(work.Path(), step.Args);
    // The next step and the final check build on the state this run should leave, so a wrong
    // status ends the test at once.
    ASSERT_EQ(last.status, step.Status) << last.err;
  }
  c.Check(work, last);
}

// Range leaves out its upper end, so the positions run from 0 to the last case, and a case added
// to the list is run without a change here.
INSTANTIATE_TEST_SUITE_P(Cases, ReplaceOutputs, ::testing::Range<std::size_t>(0, Cases().size()));

// Two runs at once into one folder, each with --delete: whichever puts its
// outputs in place first, the other keeps its source, and the outputs hold
// the audio of the source that went.
TEST(ReplaceOutputs, TwoRunsAtOnceLoseNeitherSource) {
  TempFolder work;
  // The different lengths tell afterwards whose audio the output holds.
  Tone(work, "a/song.wav", 3.0);
  Tone(work, "b/song.wav", 4.0);
  fs::create_directories(work / "out");
  ProgramRun a, b;
  // This thread fills a while the main one fills b, so the two programs overlap; a may be read
  // only after the join below.
  std::thread first([&] { a = RunOndrix(work.Path(), With({"a/song.wav"}, kIntoOut)); });
  b = RunOndrix(work.Path(), With({"b/song.wav"}, kIntoOut));
  first.join();
  const bool aWent = !fs::exists(work / "a/song.wav");
  const bool bWent = !fs::exists(work / "b/song.wav");
  // A source that is gone means that its run believed its outputs in place. Both gone would mean
  // that one recording was lost, as there is just one output name.
  EXPECT_FALSE(aWent && bWent) << a.err << b.err;
  // One run ends with 0 and the other with 1, in either order, so the sum is 1. Two successes
  // would give 0 and two refusals 2.
  EXPECT_EQ(a.status + b.status, 1) << a.err << b.err;
  // The source that went decides which length the output must have.
  if (aWent || bWent) ExpectTone(DataChunk(work / "out/song.wav"), aWent ? 3.0 : 4.0, 44100, 2);
}

// The same on a FUSE file system (exFAT), which refuses the rename that keeps
// a free name free (EINVAL): one run is held, by a traced delay, between that
// refusal and its plain rename while the other puts its outputs in place.
TEST(ReplaceOutputs, TwoRunsAtOnceOnExfatLoseNeitherSource) {
  // strace is run once for its version, just to see whether it is there.
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  ExfatMount exfat;
  if (!exfat.Mounted()) GTEST_SKIP() << "no exFAT file system to test on: " << exfat.Why();
  TempFolder work;
  Tone(work, "a/song.wav", 0.5);
  Tone(work, "b/song.wav", 1.0);
  // Only the WAVE output is made here, so one file alone is contested.
  const std::vector<std::string> args = {"--dest=" + exfat.Path(), "--delete"};
  const std::string trace = work / "b-trace.txt";
  ProgramRun a, b;
  // The delay is 4000000 microseconds, 4 seconds, put at the exit of the call, when the file
  // system has already answered. when=1 limits it to the first such call, and -f follows child
  // processes and threads too.
  std::thread held([&] {
    b = RunOndrix(
        work.Path(), With({"b/song.wav"}, args), "", "",
        "strace -f -qq -o " + ShellQuote(trace) + " -e trace=renameat2 -e inject=renameat2:delay_exit=4000000:when=1");
  });
  // strace writes the refused rename down before it holds the run.
  std::string traced;
  // At most 600 waits of 100 ms, one minute in all, so a run that never gets as far as the rename
  // cannot hang the test.
  for (int wait = 0; wait < 600 && !Contains(traced, "renameat2(") && b.status < 0; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    traced = ReadText(trace);
  }
  // This run has to fit into the delay of the held one; the half second of tone keeps it short.
  a = RunOndrix(work.Path(), With({"a/song.wav"}, args));
  held.join();
  // Containers and hardened systems may forbid tracing, which says nothing about Ondrix, so the
  // test is skipped.
  if (b.status != 0 && Contains(b.err, "ptrace")) GTEST_SKIP() << "strace cannot trace here";
  // Without the refusal there is no gap between two renames, and the case this test is about did
  // not arise.
  if (!Contains(traced, "EINVAL")) GTEST_SKIP() << "this exFAT keeps a free name free itself: " << traced;
  const bool aWent = !fs::exists(work / "a/song.wav");
  const bool bWent = !fs::exists(work / "b/song.wav");
  EXPECT_FALSE(aWent && bWent) << a.err << b.err;
  EXPECT_EQ(a.status + b.status, 1) << a.err << b.err;
  // Whichever run came first, the file on the exFAT volume must hold the audio of the source that
  // was deleted.
  if (aWent || bWent) ExpectTone(DataChunk(exfat / "song.wav"), aWent ? 0.5 : 1.0, 44100, 2);
}

}  // namespace
