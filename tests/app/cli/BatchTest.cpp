// SPDX-License-Identifier: GPL-3.0-or-later
// Whole batches through the real ondrix program in the terminal, in temporary
// folders: what it writes, what it deletes, and what it keeps.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "BatchFiles.h"
#include "Interrupted.h"
#include "RunOndrix.h"
#include "app/core/OutputVerifier.h"

using namespace ondrix::app;
using namespace ondrix::cli;

namespace fs = std::filesystem;

namespace {

TEST(TerminalBatch, DefaultsWriteAnMp3WaveFileBesideEachSource) {
  TempFolder work;
  Tone(work, "music/one.wav", 1.5);
  Tone(work, "music/Two.WAV", 0.7);
  work.Write("music/notes.txt", "not matched by the mask");
  const ProgramRun run = RunOndrix(work.Path(), {work / "music/*.wav"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::uint16_t tag = 0;
  ExpectTone(DataChunk(work / "music/one!.wav", &tag), 1.5, 44100, 2);
  EXPECT_EQ(tag, 85);
  ExpectTone(DataChunk(work / "music/Two!.wav"), 0.7, 44100, 2);
  EXPECT_TRUE(fs::exists(work / "music/one.wav"));
  EXPECT_TRUE(fs::exists(work / "music/Two.WAV"));
  EXPECT_FALSE(fs::exists(work / "music/one!!s.mp3"));
  EXPECT_TRUE(Contains(run.err, "[1/2]")) << run.err;
  EXPECT_TRUE(Contains(run.err, "[2/2]")) << run.err;
  EXPECT_TRUE(Contains(run.err, "2 of 2 files compressed")) << run.err;
}

TEST(TerminalBatch, OutputMp3AndDeleteLeaveOnlyTheRawMp3) {
  TempFolder work;
  Tone(work, "song.wav", 1.0, {"", 22050, 1, 8, SampleKind::Pcm});
  const ProgramRun run = RunOndrix(work.Path(), {"song.wav", "/OutputMP3", "/delete", "--freq=4", "--mono"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(fs::exists(work / "song.wav"));
  EXPECT_FALSE(fs::exists(work / "song!.wav"));
  ExpectTone(FileBytes(work / "song!!s.mp3"), 1.0, 22050, 1, 1);
}

TEST(TerminalBatch, OutputBothIntoADestinationFolder) {
  TempFolder work;
  Tone(work, "in/a.wav", 1.0, {"", 48000, 2, 24, SampleKind::Pcm});
  Tone(work, "in/b.wav", 1.0, {"", 44100, 6, 16, SampleKind::Extensible});
  fs::create_directories(work / "out");
  // A shell-expanded mask, and a destination relative to where ondrix started.
  const ProgramRun run =
      RunOndrix(work.Path(), {work / "in/a.wav", work / "in/b.wav", "/outputboth", "/freq=2", "--dest", "out"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* name : {"a", "b"}) {
    const std::string wav = work / ("out/" + std::string(name) + ".wav");
    const std::vector<std::uint8_t> data = DataChunk(wav);
    EXPECT_TRUE(IsHeaderFrameThen(FileBytes(work / ("out/" + std::string(name) + "!s.mp3")), data)) << name;
    ExpectTone(data, 1.0, 32000, 2, name[0] == 'b' ? 6 : 2);
    EXPECT_TRUE(fs::exists(work / ("in/" + std::string(name) + ".wav")));
  }
}

TEST(TerminalBatch, GoodBadAndAlreadyCompressedFiles) {
  TempFolder work;
  Tone(work, "good.wav", 0.5);
  work.Write("bad.wav", "RIFF\x10\0\0\0WAVEjunkjunk");
  Tone(work, "made/old.wav", 0.5);
  ASSERT_EQ(RunOndrix(work.Path(), {work / "made/old.wav"}).status, 0);
  fs::rename(work / "made/old!.wav", work / "old.wav");

  ProgramRun run = RunOndrix(work.Path(), {"*.wav", "/delete"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(Contains(run.err, work / "bad.wav")) << run.err;
  EXPECT_TRUE(fs::exists(work / "bad.wav"));
  EXPECT_FALSE(fs::exists(work / "good.wav"));  // compressed, then deleted as asked
  ExpectTone(DataChunk(work / "good!.wav"), 0.5, 44100, 2);
  EXPECT_TRUE(fs::exists(work / "old.wav"));  // never compressed again, never deleted
  EXPECT_FALSE(fs::exists(work / "old!.wav"));
  EXPECT_FALSE(fs::exists(work / "old.mp3"));

  // Already compressed files alone are nothing to compress; with MP3 output
  // on, their raw copies are made.
  fs::remove(work / "bad.wav");
  fs::rename(work / "good!.wav", work / "older.wav");
  run = RunOndrix(work.Path(), {"*.wav"});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_TRUE(Contains(run.err, "No File selected !")) << run.err;
  run = RunOndrix(work.Path(), {"old*.wav", "/outputmp3"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(AfterId3(FileBytes(work / "old.mp3")), DataChunk(work / "old.wav"));
  EXPECT_EQ(AfterId3(FileBytes(work / "older.mp3")), DataChunk(work / "older.wav"));
  EXPECT_TRUE(Contains(run.err, "2 copied")) << run.err;
  fs::remove(work / "old.mp3");
  fs::remove(work / "older.mp3");

  // Beside a file to compress, they are copied into a raw .mp3 each.
  Tone(work, "new.wav", 0.5);
  run = RunOndrix(work.Path(), {"*.wav", "/outputboth"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(AfterId3(FileBytes(work / "old.mp3")), DataChunk(work / "old.wav"));
  EXPECT_EQ(AfterId3(FileBytes(work / "older.mp3")), DataChunk(work / "older.wav"));
  EXPECT_FALSE(fs::exists(work / "old!.wav"));
  EXPECT_TRUE(IsHeaderFrameThen(FileBytes(work / "new!!s.mp3"), DataChunk(work / "new!.wav")));
}

// An output of Ondrix named whole on the command line is taken as given: with
// MP3 output on it gets its raw copy. Matched only by a mask it stays out, so
// a rerun copies none of the earlier outputs.
TEST(TerminalBatch, AnOutputIsCopiedWhenNamedWholeNeverWhenMatchedByAMask) {
  TempFolder work;
  Tone(work, "a.wav", 0.5);
  ASSERT_EQ(RunOndrix(work.Path(), {"a.wav"}).status, 0);
  Tone(work, "made/b.wav", 0.5);
  ASSERT_EQ(RunOndrix(work.Path(), {"made/b.wav"}).status, 0);
  fs::rename(work / "made/b!.wav", work / "b!.wav");  // its source is not beside it

  ProgramRun run = RunOndrix(work.Path(), {"*.wav", "/outputmp3"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(work / "a!!s.mp3"));
  EXPECT_FALSE(fs::exists(work / "a!.mp3"));
  EXPECT_FALSE(fs::exists(work / "b!.mp3"));
  EXPECT_TRUE(Contains(run.err, work / "a!.wav: already compressed (an output of a.wav); skipped")) << run.err;
  EXPECT_TRUE(Contains(run.err, work / "b!.wav: already compressed (an output of Ondrix); skipped")) << run.err;
  EXPECT_FALSE(Contains(run.err, "copied")) << run.err;

  run = RunOndrix(work.Path(), {"a!.wav", "/outputmp3"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(AfterId3(FileBytes(work / "a!.mp3")), DataChunk(work / "a!.wav"));
  EXPECT_TRUE(Contains(run.err, "1 copied")) << run.err;

  // Without MP3 output there is nothing to make of it.
  run = RunOndrix(work.Path(), {"b!.wav"});
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_TRUE(Contains(run.err, "already compressed")) << run.err;
  EXPECT_TRUE(Contains(run.err, "No File selected !")) << run.err;
  EXPECT_FALSE(fs::exists(work / "b!.mp3"));

  // Several names, as a shell hands them over, are each named whole.
  fs::remove(work / "a!.mp3");
  run = RunOndrix(work.Path(), {"b!.wav", "a!.wav", "--outputboth"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(AfterId3(FileBytes(work / "a!.mp3")), DataChunk(work / "a!.wav"));
  EXPECT_EQ(AfterId3(FileBytes(work / "b!.mp3")), DataChunk(work / "b!.wav"));
  EXPECT_TRUE(Contains(run.err, "2 copied")) << run.err;
}

// The fact chunk's sample count of a WAVE file Ondrix wrote.
std::uint32_t FactOf(const std::vector<std::uint8_t>& file) {
  const std::string text(file.begin(), file.end());
  const std::size_t at = text.find("fact");
  if (at == std::string::npos || at + 12 > file.size()) return 0;
  return file[at + 8] | file[at + 9] << 8 | file[at + 10] << 16 | std::uint32_t(file[at + 11]) << 24;
}

// The sample frames ffmpeg decodes from a file, at rate.
long FramesFfmpegDecodes(const std::string& file, int rate) {
  const std::string command =
      "ffmpeg -v error -i '" + file + "' -ac 1 -ar " + std::to_string(rate) + " -f s16le - | wc -c";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  long bytes = -1;
  if (std::fscanf(pipe, "%ld", &bytes) != 1) bytes = -1;
  pclose(pipe);
  return bytes / 2;
}

// Voicemail in mu-law and IMA ADPCM, a 20-bit studio file and an RF64 file,
// written by ffmpeg from Ondrix's tones: each compresses to the tone that
// went in, its fact counts the samples at the target rate that ffmpeg
// decodes from the source (IMA ADPCM's last block padded), and its raw copy
// is its data chunk. A format that no codec decodes is named and skipped.
TEST(TerminalBatch, FilesThatOtherProgramsWrite) {
  TempFolder work;
  Tone(work, "phone.wav", 1.5, {"", 8000, 1, 16, SampleKind::Pcm});
  Tone(work, "in/studio.wav", 1.5, {"", 48000, 1, 24, SampleKind::Extensible});
  const std::string phone = work / "phone.wav";
  for (const auto& [name, codec] : {std::pair<std::string, std::string>{"mulaw", "-c:a pcm_mulaw"},
                                    {"ima", "-c:a adpcm_ima_wav"},
                                    {"rf64", "-f wav -rf64 always"}}) {
    const std::string command =
        "ffmpeg -v error -y -i '" + phone + "' " + codec + " '" + (work / ("in/" + name + ".wav")) + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  // 20 valid bits in the 24-bit container (ffmpeg and sox write no such file).
  std::vector<std::uint8_t> studio = FileBytes(work / "in/studio.wav");
  const std::size_t fmt = std::string(studio.begin(), studio.end()).find("fmt ");
  ASSERT_NE(fmt, std::string::npos);
  studio[fmt + 8 + 18] = 20;
  work.Write("in/studio.wav", std::string(studio.begin(), studio.end()));
  // A tag that no codec decodes is named and skipped.
  std::vector<std::uint8_t> unknown = FileBytes(work / "in/mulaw.wav");
  const std::size_t tag = std::string(unknown.begin(), unknown.end()).find("fmt ") + 8;
  ASSERT_LT(tag + 2, unknown.size());
  unknown[tag] = 0x34, unknown[tag + 1] = 0x12;
  work.Write("in/unknown.wav", std::string(unknown.begin(), unknown.end()));

  const ProgramRun run = RunOndrix(work.Path(), {work / "in/*.wav", "/outputboth", "/mono"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(Contains(run.err, "unknown.wav: no codec decodes its format (tag 0x1234)")) << run.err;
  EXPECT_TRUE(Contains(run.err, "4 of 5 files compressed")) << run.err;
  EXPECT_FALSE(fs::exists(work / "in/unknown!.wav"));
  for (const char* name : {"mulaw", "ima", "rf64", "studio"}) {
    SCOPED_TRACE(name);
    const std::string stem = work / ("in/" + std::string(name));
    const std::vector<std::uint8_t> data = DataChunk(stem + "!.wav");
    EXPECT_TRUE(IsHeaderFrameThen(FileBytes(stem + "!!s.mp3"), data));
    ExpectTone(data, 1.5, 44100, 1, 1);
    EXPECT_NEAR(double(FactOf(FileBytes(stem + "!.wav"))), double(FramesFfmpegDecodes(stem + ".wav", 44100)), 2.0);
  }
}

// A 24-bit file whose byte rate disagrees with its channels and rate is
// compressed with the figures those give; the warning names it, and /delete
// keeps it.
TEST(TerminalBatch, AMendedFormatIsCompressedAndItsSourceKept) {
  TempFolder work;
  Tone(work, "odd.wav", 1.0, {"", 48000, 2, 24, SampleKind::Pcm});
  std::vector<std::uint8_t> file = FileBytes(work / "odd.wav");
  const std::size_t fmt = std::string(file.begin(), file.end()).find("fmt ");
  ASSERT_NE(fmt, std::string::npos);
  file[fmt + 8 + 8] ^= 0x55;  // nAvgBytesPerSec
  work.Write("odd.wav", std::string(file.begin(), file.end()));
  const ProgramRun run = RunOndrix(work.Path(), {"odd.wav", "/delete"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Contains(run.err, "odd.wav: the format's byte rate of")) << run.err;
  EXPECT_TRUE(Contains(run.err, "the source is kept")) << run.err;
  EXPECT_TRUE(fs::exists(work / "odd.wav"));
  ExpectTone(DataChunk(work / "odd!.wav"), 1.0, 44100, 2);
}

TEST(TerminalBatch, NothingToCompress) {
  TempFolder work;
  work.Write("bad.wav", "not a wave file");
  ProgramRun run = RunOndrix(work.Path(), {"*.wav"});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(Contains(run.err, "No File selected !")) << run.err;
  // Nothing matched: the folder and the mask are named, and nothing is made.
  run = RunOndrix(work.Path(), {"none*.wav", "--dest=out"});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(Contains(run.err, "No File selected ! (no file in " + work.Path().string() + " matches none*.wav)"))
      << run.err;
  EXPECT_FALSE(fs::exists(work / "out"));
}

// Whatever is named on the command line and cannot be compressed is named
// with the reason; names are printed with their control characters escaped.
TEST(TerminalBatch, NamedFilesThatCannotBeCompressed) {
  TempFolder work;
  Tone(work, "song.wav", 0.5);
  fs::create_directories(work / "sub");
  ASSERT_EQ(mkfifo((work / "pipe.wav").c_str(), 0600), 0);
  work.Write("bad\x1b[2J.wav", "not a wave file");

  ProgramRun run = RunOndrix(work.Path(), {"song.wav", "gone.wav", "sub", "pipe.wav", "/bogus", "bad\x1b[2J.wav"});
  EXPECT_EQ(run.status, 1) << run.err;
  for (const char* line :
       {"gone.wav: No such file or directory; skipped", "sub: is a folder; skipped", "pipe.wav: is a FIFO; skipped",
        "warning: unknown option /bogus ignored", "bad\\x1b[2J.wav: "}) {
    EXPECT_TRUE(Contains(run.err, line)) << line << "\n" << run.err;
  }
  EXPECT_FALSE(Contains(run.err, "\x1b")) << run.err;
  EXPECT_TRUE(Contains(run.err, "1 of 5 files compressed at 128 kbit/s, 4 failed")) << run.err;
  ExpectTone(DataChunk(work / "song!.wav"), 0.5, 44100, 2);

  // A source that names no regular file: said, and nothing to compress.
  for (const std::string& source : {std::string("gone.wav"), std::string("pipe.wav"), work / "sub/", std::string()}) {
    run = RunOndrix(work.Path(), {source});
    EXPECT_EQ(run.status, 2) << source;
    EXPECT_TRUE(Contains(run.err, (source.empty() ? "'': the source named is empty" : source + ": "))) << run.err;
    EXPECT_TRUE(Contains(run.err, "; skipped")) << run.err;
  }
}

// A terminal run neither reads nor writes the settings file, and an
// unwritable one does not stop it.
TEST(TerminalBatch, TheSettingsFileIsNeverWritten) {
  TempFolder work;
  Tone(work, "song.wav", 0.5);
  work.Write("config", "a file where the settings folder would be");
  const ProgramRun run = RunOndrix(work.Path(), {"song.wav"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(work.Read("config"), "a file where the settings folder would be");
  ExpectTone(DataChunk(work / "song!.wav"), 0.5, 44100, 2);
}

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Outputs stay inside their folder and never land on another source of the
// batch; a file the user named is compressed or reported, once by its name.
TEST(TerminalBatch, OutputsNeverTakeTheirPlaceFromAnotherFile) {
  TempFolder work;
  Tone(work, "music/take.wav", 0.5);
  Tone(work, "music/take!.wav", 0.7);  // a source whose name is another's output name
  Tone(work, "music/a.b", 0.5);
  Tone(work, "elsewhere/x.wav", 0.5);
  work.Write("music/bad.wav", "not a wave file");
  const std::vector<std::uint8_t> second = FileBytes(work / "music/take!.wav");

  const ProgramRun run = RunOndrix(work.Path(), {"music/*.wav", "music/a.b", "elsewhere/x.wav"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(FileBytes(work / "music/take!.wav"), second);
  EXPECT_TRUE(Contains(run.err, "would overwrite " + work / "music/take!.wav")) << run.err;
  ExpectTone(DataChunk(work / "music/take!!.wav"), 0.7, 44100, 2);
  ExpectTone(DataChunk(work / "music/a.b!.wav"), 0.5, 44100, 2);  // a.b's output, in its folder
  EXPECT_FALSE(fs::exists(work / "music!.wav"));
  EXPECT_FALSE(fs::exists(work / "elsewhere/x!.wav"));
  EXPECT_TRUE(Contains(run.err, "elsewhere/x.wav: not in the source folder")) << run.err;
  EXPECT_EQ(Occurrences(run.err, "bad.wav"), 1) << run.err;
  EXPECT_TRUE(Contains(run.err, "2 of 5 files compressed at 128 kbit/s, 3 failed")) << run.err;

  // An empty destination folder would be the root: nothing starts.
  const ProgramRun empty = RunOndrix(work.Path(), {"music/take.wav", "--dest="});
  EXPECT_EQ(empty.status, 2) << empty.err;
  EXPECT_TRUE(Contains(empty.err, "No destination folder")) << empty.err;
}

TEST(TerminalBatch, AFullDestinationKeepsTheSource) {
  TempFolder work;
  Tone(work, "song.wav", 10.0);
  const std::vector<std::uint8_t> source = FileBytes(work / "song.wav");
  // Files may grow to 40 blocks only: writing the output fails half way, and
  // the limit's signal does not end the program.
  const ProgramRun run = RunOndrix(work.Path(), {"song.wav", "/delete", "/outputboth"}, "", "ulimit -f 40; ");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(fs::exists(work / "song.wav"));
  EXPECT_EQ(FileBytes(work / "song.wav"), source);
  EXPECT_TRUE(Contains(run.err, work / "song.wav")) << run.err;
  // The system's reason comes with the name of the output.
  EXPECT_TRUE(Contains(run.err, "writing " + work / "song!.wav" + " failed: File too large")) << run.err;
}

// A source that cannot go is named with the system's reason; its outputs stay.
TEST(TerminalBatch, ASourceThatCannotBeDeletedIsNamedWithTheReason) {
  TempFolder work;
  Tone(work, "in/song.wav", 0.5);
  fs::create_directories(work / "out");
  const std::string folder = work / "in";
  if (std::system(("chattr +i " + ShellQuote(folder) + " 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "no immutable folders here (chattr, CAP_LINUX_IMMUTABLE)";
  }
  struct MutableAgain {
    std::string folder;
    ~MutableAgain() {
      if (std::system(("chattr -i " + ShellQuote(folder)).c_str()) != 0) ADD_FAILURE() << folder << " stays immutable";
    }
  } mutableAgain{folder};
  const ProgramRun run = RunOndrix(work.Path(), {"in/song.wav", "/delete", "--dest=out"});
  EXPECT_EQ(run.status, 1) << run.err;  // the source was to go
  EXPECT_TRUE(Contains(run.err, "Can't Del " + work / "in/song.wav" + ": Operation not permitted")) << run.err;
  EXPECT_TRUE(Contains(run.err, "1 of 1 files compressed at 128 kbit/s, 1 source not deleted")) << run.err;
  EXPECT_TRUE(fs::exists(work / "in/song.wav"));
  ExpectTone(DataChunk(work / "out/song.wav"), 0.5, 44100, 2);
}

// Ctrl-C asks on a terminal whether to keep the partial output; SIGTERM and
// SIGHUP interrupt the same way without asking: the answer is No.
class TerminalInterruption : public ::testing::TestWithParam<std::tuple<bool, bool, int>> {};

TEST_P(TerminalInterruption, SecondOfThreeFiles) {
  const auto [terminal, yes, signal] = GetParam();
  if (!terminal && yes) GTEST_SKIP() << "without a terminal the answer is always No";
  const bool kept = yes && signal == SIGINT;
  TempFolder work;
  Tone(work, "a.wav", 0.5);
  Tone(work, "b.wav", 120.0);
  Tone(work, "c.wav", 1.0);
  // On a terminal, once the second file's gauge shows a tenth done, so that
  // its partial output holds frames to keep.
  const InterruptedRun run = RunAndInterrupt(work.Path(), {"*.wav", "/delete", "/outputboth", "--jobs=1"},
                                             terminal ? "[2/3] b.wav [#" : "[1/3]", yes ? "y" : "n", terminal, signal);
  EXPECT_EQ(run.status, 130) << run.output;
  // Only Ctrl-C asks; the answer is No for the others.
  EXPECT_EQ(Contains(run.output, "Compression Interupted.  Do you want to save anyway ?"), signal == SIGINT);
  // The first file was done (and its source deleted as asked).
  ExpectTone(DataChunk(work / "a!.wav"), 0.5, 44100, 2);
  EXPECT_FALSE(fs::exists(work / "a.wav"));
  // The interrupted one keeps its source; its output stays only on Yes.
  EXPECT_TRUE(fs::exists(work / "b.wav"));
  EXPECT_EQ(fs::exists(work / "b!.wav"), kept);
  EXPECT_EQ(fs::exists(work / "b!!s.mp3"), kept);
  if (kept) {
    const std::vector<std::uint8_t> data = DataChunk(work / "b!.wav");
    EXPECT_TRUE(IsHeaderFrameThen(FileBytes(work / "b!!s.mp3"), data));
    const Decoded decoded = DecodeMp3(data);
    EXPECT_TRUE(decoded.ok);
    EXPECT_GT(decoded.Frames(), 0);
    EXPECT_LT(decoded.Frames(), 120 * 44100);
    // Its sizes and fact count what was written, not the whole source.
    Mp3Audio declared;
    std::string why;
    EXPECT_TRUE(VerifyMp3WaveFile(work / "b!.wav", &declared, &why)) << why;
    EXPECT_LT(declared.Samples, 120 * 44100);
    // What was kept records the beginning of its source: run again, the
    // source replaces it with the whole.
    const ProgramRun again = RunOndrix(work.Path(), {"b.wav", "/outputboth"});
    EXPECT_EQ(again.status, 0) << again.err;
    ExpectTone(DataChunk(work / "b!.wav"), 120.0, 44100, 2);
  }
  // The third was never touched.
  EXPECT_TRUE(fs::exists(work / "c.wav"));
  EXPECT_FALSE(fs::exists(work / "c!.wav"));
}

INSTANTIATE_TEST_SUITE_P(Answers, TerminalInterruption,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool(),
                                            ::testing::Values(SIGINT, SIGTERM, SIGHUP)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "Terminal" : "NoTerminal") +
                                  (std::get<1>(info.param) ? "Yes" : "No") + sigabbrev_np(std::get<2>(info.param));
                         });

}  // namespace

namespace {

// -q says nothing when all goes well and still names what failed; -v names
// each file with its outputs.
TEST(TerminalBatch, QuietAndVerbose) {
  TempFolder work;
  Tone(work, "song.wav", 0.3);
  ProgramRun run = RunOndrix(work.Path(), {"song.wav", "-q", "--dest=quiet"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  work.Write("bad.wav", "not a wave file");
  run = RunOndrix(work.Path(), {"*.wav", "--quiet", "--outputmp3"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(Contains(run.err, "bad.wav: ")) << run.err;
  EXPECT_FALSE(Contains(run.err, "files compressed")) << run.err;
  run = RunOndrix(work.Path(), {"song.wav", "-v", "--outputboth", "--dest=out"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Contains(run.err, "song.wav: compressed into " + work / "out/song.wav" + ", " + work / "out/song!s.mp3"))
      << run.err;
  EXPECT_TRUE(Contains(run.err, "1 of 1 files compressed")) << run.err;
}

}  // namespace
