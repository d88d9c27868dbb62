// SPDX-License-Identifier: GPL-3.0-or-later
// Batches of several files at once through the real ondrix program: the
// outputs are the same whatever runs beside them, a failing file leaves the
// others whole, and Ctrl-C stops every file in flight with one question.

#include <sched.h>
#include <sys/mount.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "BatchFiles.h"
#include "Interrupted.h"
#include "RunOndrix.h"

namespace fs = std::filesystem;

namespace {

// Seven files of other lengths and layouts, some resampled.
void MixedFolder(const TempFolder& work) {
  Tone(work, "in/a.wav", 2.5);
  Tone(work, "in/b.wav", 0.4);
  Tone(work, "in/c.wav", 1.7, {.FileName = {}, .SamplesPerSec = 48000});
  Tone(work, "in/d.wav", 1.1, {.FileName = {}, .SamplesPerSec = 22050, .Channels = 1, .BitsPerSample = 8});
  Tone(work, "in/e.wav", 3.0, {.FileName = {}, .BitsPerSample = 24});
  Tone(work, "in/f.wav", 0.9);
  Tone(work, "in/g.wav", 2.0, {.FileName = {}, .SamplesPerSec = 32000, .Channels = 1});
}

// The outputs of the folder, name and bytes.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> Outputs(const std::string& folder) {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files.emplace_back(entry.path().filename().string(), FileBytes(entry.path().string()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Each line the program drew, between carriage returns and line feeds, without
// the sequence that clears the rest of a row.
std::vector<std::string> DrawnLines(const std::string& output) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : output) {
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  lines.push_back(line);
  for (std::string& drawn : lines) {
    for (std::size_t at; (at = drawn.find("\033[K")) != std::string::npos;) drawn.erase(at, 3);
  }
  return lines;
}

// With one, two and four files at once, every output has the same bytes, and
// each decodes to its source's length.
TEST(FilesAtOnce, OutputsAreTheSameWhateverRunsBesideThem) {
  TempFolder work;
  MixedFolder(work);
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> first;
  for (const char* jobs : {"1", "2", "4"}) {
    const std::string dest = std::string("out") + jobs;
    fs::create_directory(work / dest);
    const ProgramRun run = RunOndrix(work.Path(), {work / "in/*.wav", "--outputboth", "--dest=" + dest, "-j", jobs});
    ASSERT_EQ(run.status, 0) << jobs << "\n" << run.err;
    EXPECT_TRUE(Contains(run.err, "7 of 7 files compressed")) << run.err;
    const auto outputs = Outputs(work / dest);
    ASSERT_EQ(outputs.size(), 14u) << jobs;
    if (first.empty()) {
      first = outputs;
      continue;
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      EXPECT_EQ(outputs[i].first, first[i].first) << jobs;
      EXPECT_TRUE(outputs[i].second == first[i].second) << outputs[i].first << " with " << jobs << " at once";
    }
  }
  ExpectTone(DataChunk(work / "out4/a.wav"), 2.5, 44100, 2);
  ExpectTone(FileBytes(work / "out4/e!s.mp3"), 3.0, 44100, 2);
  // Without a terminal, a line for each file as it ends and no batch line.
  fs::create_directory(work / "again");
  const ProgramRun again = RunOndrix(work.Path(), {work / "in/*.wav", "--dest=again", "--jobs=4"});
  ASSERT_EQ(again.status, 0) << again.err;
  for (const char* name : {"a.wav", "b.wav", "g.wav"}) {
    EXPECT_TRUE(Contains(again.err, std::string("] ") + name + " compressed\n")) << again.err;
  }
  EXPECT_TRUE(Contains(again.err, "[7/7] ")) << again.err;
}

// A file that cannot be read and one whose output fills what the destination
// may hold fail, each named, while the others, four at once, are complete
// and their sources deleted as asked; the failed ones keep their sources.
TEST(FilesAtOnce, AFailingFileLeavesTheOthersComplete) {
  TempFolder work;
  for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"}) Tone(work, name, 0.5);
  Tone(work, "long.wav", 12.0);
  work.Write("broken.wav", "RIFF\x10\0\0\0WAVEjunk and nothing more");
  const std::vector<std::uint8_t> longSource = FileBytes(work / "long.wav");
  // Files may grow to 60 KiB only: the long file's output cannot be written whole.
  const ProgramRun run =
      RunOndrix(work.Path(), {"*.wav", "/delete", "/outputboth", "/jobs=4"}, "", "trap '' XFSZ; ulimit -f 60; ");
  EXPECT_EQ(run.status, 1) << run.err;
  for (const char* name : {"a", "b", "c", "d", "e"}) {
    const std::string base = work / name;
    EXPECT_FALSE(fs::exists(base + ".wav")) << name;
    ExpectTone(DataChunk(base + "!.wav"), 0.5, 44100, 2);
    ExpectTone(FileBytes(base + "!!s.mp3"), 0.5, 44100, 2);
  }
  EXPECT_EQ(FileBytes(work / "long.wav"), longSource);
  EXPECT_FALSE(fs::exists(work / "long!.wav"));
  EXPECT_TRUE(fs::exists(work / "broken.wav"));
  EXPECT_TRUE(Contains(run.err, work / "long.wav")) << run.err;
  EXPECT_TRUE(Contains(run.err, work / "broken.wav")) << run.err;
  EXPECT_TRUE(Contains(run.err, "5 of 7 files compressed at 128 kbit/s, 2 failed")) << run.err;
  for (const auto& entry : fs::directory_iterator(work.Path())) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << "a temporary is left: " << entry.path();
  }
}

// Keeps this thread, and the programs it starts, on one processor while
// alive: four workers then share it, and a batch of four one-minute files
// lasts long enough to be interrupted with all four in flight, however fast
// the machine.
class OnOneProcessor {
 public:
  OnOneProcessor() {
    CPU_ZERO(&fSaved);
    fOk = sched_getaffinity(0, sizeof fSaved, &fSaved) == 0;
    int first = 0;
    while (fOk && first < CPU_SETSIZE && !CPU_ISSET(first, &fSaved)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    fOk = fOk && sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~OnOneProcessor() {
    if (fOk) sched_setaffinity(0, sizeof fSaved, &fSaved);
  }
  bool Ok() const { return fOk; }

 private:
  cpu_set_t fSaved;
  bool fOk = false;
};

// A small file system of its own at folder while alive, that fills up.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& folder, const char* size) : fFolder(folder) {
    fs::create_directories(folder);
    fMounted = mount("tmpfs", folder.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
  }
  ~SmallFileSystem() {
    if (fMounted) umount2(fFolder.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return fMounted; }

 private:
  std::string fFolder;
  bool fMounted = false;
};

// Four at once into a destination that fills up: the long file cannot be
// written and fails, its source kept; the others, written beside it, are
// each either complete with their source gone or failed, named, with their
// source kept. Nothing half-written stays under any name.
// Under a low open-file limit the batch takes no more files at once than it
// can keep open, and every file is compressed whole.
TEST(FilesAtOnce, ALowOpenFileLimitCapsTheFilesAtOnce) {
  TempFolder work;
  // (Not "t" + std::to_string(i): g++ 12 warns falsely about it, -Wrestrict.)
  for (int i = 0; i < 40; ++i) Tone(work, std::string("t") + std::to_string(i) + ".wav", 0.2);
  for (const char* limit : {"32", "16"}) {
    const ProgramRun run = RunOndrix(work.Path(), {"*.wav", "--outputboth", "--dest=" + std::string(limit), "-j", "40"},
                                     "", std::string("ulimit -n ") + limit + "; ");
    ASSERT_EQ(run.status, 0) << limit << "\n" << run.err;
    EXPECT_TRUE(Contains(run.err, "40 of 40 files compressed")) << run.err;
    EXPECT_FALSE(Contains(run.err, "Too many open files")) << run.err;
    ExpectTone(DataChunk(work / (std::string(limit) + "/t39.wav")), 0.2, 44100, 2);
  }
}

TEST(FilesAtOnce, ADestinationThatFillsUpLosesNothing) {
  TempFolder work;
  const SmallFileSystem full(work / "full", "400k");
  if (!full.Mounted()) GTEST_SKIP() << "mounting a file system needs a privilege this test lacks";
  for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"}) Tone(work, name, 0.5);
  Tone(work, "long.wav", 60.0);
  const std::vector<std::uint8_t> longSource = FileBytes(work / "long.wav");
  const ProgramRun run = RunOndrix(work.Path(), {"*.wav", "/delete", "/outputboth", "/dest=full", "/jobs=4"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(FileBytes(work / "long.wav"), longSource);
  EXPECT_TRUE(Contains(run.err, work / "long.wav")) << run.err;
  EXPECT_FALSE(fs::exists(work / "full/long.wav"));
  EXPECT_FALSE(fs::exists(work / "full/long!s.mp3"));
  int compressed = 0;
  for (const char* name : {"a", "b", "c", "d", "e"}) {
    const std::string source = work / (std::string(name) + ".wav");
    const std::string wave = work / (std::string("full/") + name + ".wav");
    const std::string mp3 = work / (std::string("full/") + name + "!s.mp3");
    if (fs::exists(source)) {
      EXPECT_TRUE(Contains(run.err, source)) << "kept without a word: " << source << "\n" << run.err;
      EXPECT_FALSE(fs::exists(wave) && fs::exists(mp3)) << name;
    } else {
      ++compressed;
      ExpectTone(DataChunk(wave), 0.5, 44100, 2);
      ExpectTone(FileBytes(mp3), 0.5, 44100, 2);
    }
  }
  EXPECT_TRUE(Contains(run.err, std::to_string(compressed) + " of 6 files compressed")) << run.err;
  for (const auto& entry : fs::directory_iterator(work / "full")) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << "a temporary is left: " << entry.path();
  }
}

class FilesAtOnceInterruption : public ::testing::TestWithParam<bool> {};

// Ctrl-C on a terminal with four files in flight: the batch's line was drawn
// in place and never wider than the terminal; the question comes once and
// names each file in flight; the answer holds for them all; no source goes,
// and the file that was waiting is never touched.
TEST_P(FilesAtOnceInterruption, StopsEveryFileInFlight) {
  const bool yes = GetParam();
  TempFolder work;
  for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"}) Tone(work, name, 60.0);
  Tone(work, "e.wav", 1.0);
  const OnOneProcessor oneProcessor;
  ASSERT_TRUE(oneProcessor.Ok());
  const InterruptedRun run = RunAndInterrupt(work.Path(), {"*.wav", "/delete", "/outputboth", "--jobs=4"},
                                             "4 in flight", yes ? "y" : "n", true);
  EXPECT_EQ(run.status, 130) << run.output;
  const std::string question = "Compression Interupted.  Do you want to save anyway ?";
  ASSERT_TRUE(Contains(run.output, question)) << run.output;
  EXPECT_EQ(run.output.find(question), run.output.rfind(question)) << "asked once";
  EXPECT_TRUE(Contains(run.output, "5 files: 0 done, 4 in flight")) << run.output;
  for (const std::string& line : DrawnLines(run.output)) EXPECT_LE(line.size(), 80u) << line;
  for (const char* name : {"a", "b", "c", "d"}) {
    const std::string base = work / name;
    EXPECT_TRUE(Contains(run.output, base + ".wav: interrupted")) << run.output;
    EXPECT_TRUE(fs::exists(base + ".wav")) << name;
    EXPECT_EQ(fs::exists(base + "!.wav"), yes) << name;
    EXPECT_EQ(fs::exists(base + "!!s.mp3"), yes) << name;
    if (yes) {
      const Decoded decoded = DecodeMp3(DataChunk(base + "!.wav"));
      EXPECT_TRUE(decoded.ok) << name;
      EXPECT_LT(decoded.Frames(), 60 * 44100) << name;
    }
  }
  EXPECT_TRUE(fs::exists(work / "e.wav"));
  EXPECT_FALSE(fs::exists(work / "e!.wav"));
}

INSTANTIATE_TEST_SUITE_P(Answers, FilesAtOnceInterruption, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Yes" : "No"); });

}  // namespace
