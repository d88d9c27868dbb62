// SPDX-License-Identifier: GPL-3.0-or-later
// The ways a batch could lose audio, each run through the real ondrix
// program: what is at every output's name afterwards, and which sources stay.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "BatchFiles.h"
#include "Interrupted.h"
#include "RunOndrix.h"
#include "app/core/OutputFile.h"
#include "app/core/OutputVerifier.h"

using namespace ondrix::app;

namespace fs = std::filesystem;

namespace {

// Every temporary output under the folder, which no finished run leaves.
std::vector<std::string> Temporaries(const TempFolder& work) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(work.Path())) {
    if (IsTemporaryOutputName(entry.path().filename().string())) found.push_back(entry.path().string());
  }
  return found;
}

struct LossCase {
  const char* Name;
  std::function<void(const TempFolder&)> Setup;
  std::vector<std::string> Args;
  int Status;
  std::function<void(const TempFolder&, const ProgramRun&)> Check;
  // Shell commands run before the program (a lock held, a limit).
  std::function<std::string(const TempFolder&)> Prefix = [](const TempFolder&) { return std::string(); };
  // Files that were there before and are Ondrix's outputs, which the run replaces.
  std::vector<std::string> Replaced = {};
};

// Sets the file's fact to samples, giving it a fact chunk before its data
// when it has none.
void SetFact(const std::string& name, std::uint32_t samples) {
  std::vector<std::uint8_t> bytes = FileBytes(name);
  const auto find = [&bytes](const char* id) {
    for (std::size_t at = 12; at + 8 <= bytes.size();
         at += 8 + ((bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | bytes[at + 7] << 24) + 1) / 2 * 2) {
      if (std::equal(id, id + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at))) return at;
    }
    return bytes.size();
  };
  const std::uint8_t le[4] = {static_cast<std::uint8_t>(samples), static_cast<std::uint8_t>(samples >> 8),
                              static_cast<std::uint8_t>(samples >> 16), static_cast<std::uint8_t>(samples >> 24)};
  if (const std::size_t fact = find("fact"); fact < bytes.size()) {
    std::copy(le, le + 4, bytes.begin() + static_cast<std::ptrdiff_t>(fact + 8));
  } else {
    std::vector<std::uint8_t> chunk = {'f', 'a', 'c', 't', 4, 0, 0, 0};
    chunk.insert(chunk.end(), le, le + 4);
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(find("data")), chunk.begin(), chunk.end());
    const std::uint32_t riff = static_cast<std::uint32_t>(bytes.size() - 8);
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
  }
  std::ofstream(name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The fact the output declares agrees with its MP3 data (the checks before a
// source goes), and counts the samples of seconds at 44100 Hz.
void ExpectTrueFact(const std::string& output, double seconds) {
  Mp3Audio declared;
  std::string why;
  EXPECT_TRUE(VerifyMp3WaveFile(output, &declared, &why)) << why;
  EXPECT_EQ(declared.Samples, static_cast<std::int64_t>(seconds * 44100));
}

// An unrelated PCM file, as a user may keep one under any name.
void Unrelated(const TempFolder& work, const std::string& name) { Tone(work, name, 0.3, {"", 8000, 1, 8}); }

const std::vector<LossCase>& LossCases() {
  static const std::vector<LossCase> cases = {
      {"two sources whose names differ in letter case",
       [](const TempFolder& w) {
         Tone(w, "a.WAV", 0.5);
         Tone(w, "a.wav", 1.0);
       },
       {"*.wav", "/delete"},
       1,
       [](const TempFolder& w, const ProgramRun& run) {
         // Listed first, a.WAV is compressed and deleted; a.wav is named and kept.
         ExpectTone(DataChunk(w / "a!.wav"), 0.5, 44100, 2);
         EXPECT_FALSE(fs::exists(w / "a.WAV"));
         EXPECT_TRUE(fs::exists(w / "a.wav"));
         EXPECT_TRUE(
             Contains(run.err, w / "a.wav: its output " + w / "a!.wav would also be the output of " + w / "a.WAV"))
             << run.err;
       }},
      {"two sources without an extension",
       [](const TempFolder& w) {
         Tone(w, "track01", 0.5);
         Tone(w, "track02", 1.0);
       },
       {"track0*", "/delete"},
       0,
       [](const TempFolder& w, const ProgramRun&) {
         // Each name keeps every character of its own.
         ExpectTone(DataChunk(w / "track01!.wav"), 0.5, 44100, 2);
         ExpectTone(DataChunk(w / "track02!.wav"), 1.0, 44100, 2);
       }},
      {"two sources, one raw copy in a destination folder",
       [](const TempFolder& w) {
         Tone(w, "in/a.WAV", 0.5);
         Tone(w, "in/a.wav", 1.0);
         fs::create_directories(w / "out");
       },
       {"in/*.wav", "/dest=out", "/outputmp3", "/delete"},
       1,
       [](const TempFolder& w, const ProgramRun&) {
         ExpectTone(FileBytes(w / "out/a!s.mp3"), 0.5, 44100, 2);
         EXPECT_TRUE(fs::exists(w / "in/a.wav"));
         EXPECT_FALSE(fs::exists(w / "out/a.wav"));
         EXPECT_FALSE(fs::exists(w / "out/a.WAV"));
       }},
      {"an unrelated file of the source's name in the destination",
       [](const TempFolder& w) {
         Tone(w, "in/song.wav", 0.5);
         Unrelated(w, "other/song.wav");
       },
       {"in/*.wav", "/dest=other", "/delete"},
       1,
       [](const TempFolder& w, const ProgramRun& run) {
         EXPECT_TRUE(fs::exists(w / "in/song.wav"));
         EXPECT_TRUE(Contains(run.err, w / "other/song.wav exists and is not an MPEG Layer-3 WAVE file")) << run.err;
       }},
      {"an unrelated PCM file at the output's name",
       [](const TempFolder& w) {
         Tone(w, "a.wav", 0.5);
         Unrelated(w, "a!.wav");
       },
       {"a.wav", "/delete"},
       1,
       [](const TempFolder& w, const ProgramRun&) { EXPECT_TRUE(fs::exists(w / "a.wav")); }},
      {"an unrelated PCM file where only the raw copy is wanted",
       [](const TempFolder& w) {
         Tone(w, "a.wav", 0.5);
         Unrelated(w, "a!.wav");
       },
       {"a.wav", "/outputmp3", "/delete"},
       0,
       [](const TempFolder& w, const ProgramRun&) {
         // The MPEG Layer-3 WAVE file is only a temporary on the way: a!.wav is never touched.
         ExpectTone(FileBytes(w / "a!!s.mp3"), 0.5, 44100, 2);
         EXPECT_FALSE(fs::exists(w / "a.wav"));
       }},
      {"a link to /dev/null at the raw copy's name",
       [](const TempFolder& w) {
         Tone(w, "a.wav", 0.5);
         fs::create_symlink("/dev/null", w / "a!!s.mp3");
       },
       {"a.wav", "/delete", "/outputmp3"},
       1,
       [](const TempFolder& w, const ProgramRun& run) {
         EXPECT_TRUE(fs::exists(w / "a.wav"));
         EXPECT_EQ(fs::read_symlink(w / "a!!s.mp3"), "/dev/null");
         EXPECT_TRUE(Contains(run.err, w / "a!!s.mp3 is a link")) << run.err;
       }},
      {"a link to another file at the output's name",
       [](const TempFolder& w) {
         Tone(w, "a.wav", 0.5);
         Unrelated(w, "keep/precious.wav");
         fs::create_symlink(w / "keep/precious.wav", w / "a!.wav");
       },
       {"a.wav", "/delete"},
       1,
       [](const TempFolder& w, const ProgramRun&) {
         EXPECT_TRUE(fs::exists(w / "a.wav"));
         EXPECT_TRUE(fs::is_symlink(w / "a!.wav"));
       }},
      {"a FIFO at the output's name",
       [](const TempFolder& w) {
         Tone(w, "a.wav", 0.5);
         ASSERT_EQ(mkfifo((w / "a!.wav").c_str(), 0600), 0);
       },
       {"a.wav", "/delete"},
       1,
       [](const TempFolder& w, const ProgramRun& run) {
         EXPECT_TRUE(fs::exists(w / "a.wav"));
         EXPECT_TRUE(fs::is_fifo(w / "a!.wav"));
         EXPECT_TRUE(Contains(run.err, w / "a!.wav is a FIFO")) << run.err;
       }},
      {"a FIFO at the raw copy's name of an already compressed source",
       [](const TempFolder& w) {
         Tone(w, "made/a.wav", 0.5);
         ASSERT_EQ(RunOndrix(w.Path(), {w / "made/a.wav"}).status, 0);
         fs::rename(w / "made/a!.wav", w / "a.wav");
         ASSERT_EQ(mkfifo((w / "a.mp3").c_str(), 0600), 0);
       },
       {"a.wav", "/outputmp3"},
       1,
       [](const TempFolder& w, const ProgramRun& run) {
         EXPECT_TRUE(fs::exists(w / "a.wav"));
         EXPECT_TRUE(Contains(run.err, w / "a.mp3 is a FIFO")) << run.err;
       }},
      {"a source that another run is working on",
       [](const TempFolder& w) { Tone(w, "a.wav", 0.5); },
       {"a.wav", "/delete", "/outputmp3"},
       1,
       [](const TempFolder& w, const ProgramRun& run) {
         EXPECT_TRUE(fs::exists(w / "a.wav"));
         EXPECT_FALSE(fs::exists(w / "a!!s.mp3"));
         EXPECT_TRUE(Contains(run.err, w / "a.wav: another run of Ondrix is working on it")) << run.err;
       },
       // The shell holds the lock, as a stalled run would, while ondrix runs.
       [](const TempFolder& w) { return "exec 9<" + ShellQuote(w / "a.wav") + " && flock 9 && "; }},
      {"a second compression that fails",
       [](const TempFolder& w) {
         Tone(w, "a.wav", 0.5);
         ASSERT_EQ(RunOndrix(w.Path(), {"a.wav"}).status, 0);
         Tone(w, "a.wav", 10.0);
       },
       {"a.wav", "/delete"},
       1,
       [](const TempFolder& w, const ProgramRun&) {
         // The earlier output stays whole.
         ExpectTone(DataChunk(w / "a!.wav"), 0.5, 44100, 2);
         EXPECT_TRUE(fs::exists(w / "a.wav"));
       },
       // Files may grow to 40 blocks only: writing the output fails half way.
       [](const TempFolder&) { return std::string("ulimit -f 40; "); }},
      {"a PCM source whose fact claims more samples than its data holds",
       [](const TempFolder& w) {
         Tone(w, "a.wav", 0.5);
         SetFact(w / "a.wav", 0xFFFFFFFF);
       },
       {"a.wav", "/delete"},
       0,
       [](const TempFolder& w, const ProgramRun& run) {
         // The output is made, its fact true; the source stays with a warning.
         ExpectTone(DataChunk(w / "a!.wav"), 0.5, 44100, 2);
         ExpectTrueFact(w / "a!.wav", 0.5);
         EXPECT_TRUE(fs::exists(w / "a.wav"));
         EXPECT_TRUE(Contains(run.err, "the \"fact\" chunk claims 4294967295 samples where the data holds 22050"))
             << run.err;
       }},
      {"a compressed source whose fact is wrong",
       [](const TempFolder& w) {
         ASSERT_EQ(std::system(("ffmpeg -v error -f lavfi -i sine=frequency=440:duration=1 -ar 44100 -ac 2 "
                                "-c:a adpcm_ima_wav " +
                                ShellQuote(w / "a.wav"))
                                   .c_str()),
                   0);
         SetFact(w / "a.wav", 0xFFFFFFFF);
       },
       {"a.wav", "/delete"},
       0,
       [](const TempFolder& w, const ProgramRun& run) {
         // The output's fact counts what was encoded, which the checks then confirm.
         EXPECT_FALSE(fs::exists(w / "a.wav")) << run.err;
         Mp3Audio declared;
         std::string why;
         EXPECT_TRUE(VerifyMp3WaveFile(w / "a!.wav", &declared, &why)) << why;
         EXPECT_NEAR(static_cast<double>(declared.Samples), 44100.0, 1024.0);
       }},
      {"a second compression that succeeds",
       [](const TempFolder& w) {
         Tone(w, "a.wav", 0.5);
         ASSERT_EQ(RunOndrix(w.Path(), {"a.wav", "/outputboth"}).status, 0);
         Tone(w, "a.wav", 1.0);
       },
       {"a.wav", "/outputboth"},
       0,
       [](const TempFolder& w, const ProgramRun&) {
         // Ondrix's own outputs are replaced whole.
         ExpectTone(DataChunk(w / "a!.wav"), 1.0, 44100, 2);
         ExpectTone(FileBytes(w / "a!!s.mp3"), 1.0, 44100, 2);
       },
       [](const TempFolder&) { return std::string(); },
       {"a!.wav", "a!!s.mp3"}},
  };
  return cases;
}

class TerminalLoss : public ::testing::TestWithParam<std::size_t> {};

TEST_P(TerminalLoss, NothingIsLost) {
  const LossCase& c = LossCases()[GetParam()];
  SCOPED_TRACE(c.Name);
  TempFolder work;
  c.Setup(work);
  // Whatever was there before the run and is not an output stays as it was.
  std::map<std::string, std::vector<std::uint8_t>> before;
  for (const auto& entry : fs::recursive_directory_iterator(work.Path())) {
    if (entry.is_regular_file() && !entry.is_symlink()) before[entry.path().string()] = FileBytes(entry.path());
  }
  const ProgramRun run = RunOndrix(work.Path(), c.Args, "", c.Prefix(work));
  EXPECT_EQ(run.status, c.Status) << run.err;
  c.Check(work, run);
  for (const std::string& name : c.Replaced) before.erase(work / name);
  for (const char* name : {"stdin.txt", "stdout.txt", "stderr.txt"}) before.erase(work / name);  // the runs' own
  for (const auto& [name, bytes] : before) {
    if (fs::exists(name)) {
      EXPECT_EQ(FileBytes(name), bytes) << name << " changed";
    }
  }
  EXPECT_TRUE(Temporaries(work).empty()) << Temporaries(work).front();
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminalLoss, ::testing::Range<std::size_t>(0, LossCases().size()));

}  // namespace

namespace {

// Compressing again and answering No to the interruption's question drops the
// new, partial output; the earlier one of that name stays whole.
TEST(TerminalLoss, AnInterruptedSecondCompressionKeepsTheEarlierOutputs) {
  TempFolder work;
  Tone(work, "a.wav", 0.5);
  ASSERT_EQ(RunOndrix(work.Path(), {"a.wav", "/outputboth"}).status, 0);
  const std::vector<std::uint8_t> earlierWave = FileBytes(work / "a!.wav");
  const std::vector<std::uint8_t> earlierRaw = FileBytes(work / "a!!s.mp3");
  Tone(work, "a.wav", 120.0);
  // Without a terminal a file's line comes at its end: the interruption comes during a.wav.
  Tone(work, "0.wav", 0.5);
  const InterruptedRun run =
      RunAndInterrupt(work.Path(), {"0.wav", "a.wav", "/delete", "/outputboth"}, "[1/2]", "n", false);
  EXPECT_EQ(run.status, 130) << run.output;
  EXPECT_EQ(FileBytes(work / "a!.wav"), earlierWave);
  EXPECT_EQ(FileBytes(work / "a!!s.mp3"), earlierRaw);
  EXPECT_TRUE(fs::exists(work / "a.wav"));
  EXPECT_TRUE(Temporaries(work).empty());
}

// Before a source is deleted, each output's data is on the disk (fsync of the
// file), under its name (rename), with the name itself on the disk (fsync of
// the folder): the system calls come in that order, the deletion last.
TEST(TerminalLoss, OutputsReachTheDiskBeforeTheSourceIsDeleted) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  TempFolder work;
  Tone(work, "a.wav", 0.5);
  const std::string trace = work / "trace.txt";
  const ProgramRun run = RunOndrix(
      work.Path(), {"a.wav", "/delete", "/outputboth"}, "", "",
      "strace -f -qq -e trace=fsync,fdatasync,rename,renameat,renameat2,unlink,unlinkat -o " + ShellQuote(trace));
  if (run.status != 0 && Contains(run.err, "ptrace")) GTEST_SKIP() << "strace cannot trace here";
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(fs::exists(work / "a.wav"));
  std::vector<std::string> calls;
  std::istringstream lines(ReadText(trace));
  for (std::string line; std::getline(lines, line);) {
    if (Contains(line, "fsync(")) calls.push_back("fsync");
    if (Contains(line, "rename") && Contains(line, "a!.wav\"") && Contains(line, "= 0")) calls.push_back("rename wav");
    if (Contains(line, "rename") && Contains(line, "a!!s.mp3\"") && Contains(line, "= 0"))
      calls.push_back("rename mp3");
    if (Contains(line, "unlink") && Contains(line, "/a.wav\"")) calls.push_back("unlink source");
  }
  // Each file flushed before its rename; the folder, which holds both, once after the last.
  const std::vector<std::string> expected = {"fsync", "rename wav", "fsync", "rename mp3", "fsync", "unlink source"};
  EXPECT_EQ(calls, expected) << ReadText(trace);
}

}  // namespace

namespace {

// Starts ondrix in the folder without a terminal, its output thrown away, or
// its standard error on errorFd when one is given.
pid_t StartOndrix(const std::string& workFolder, const std::vector<std::string>& args, int errorFd = -1) {
  const pid_t child = fork();
  if (child != 0) return child;
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("QT_QPA_PLATFORM");
  setenv("XDG_CONFIG_HOME", (workFolder + "/config").c_str(), 1);
  const int nothing = open("/dev/null", O_RDWR);
  if (nothing < 0 || chdir(workFolder.c_str()) != 0) _exit(127);
  dup2(nothing, STDIN_FILENO);
  dup2(nothing, STDOUT_FILENO);
  dup2(errorFd >= 0 ? errorFd : nothing, STDERR_FILENO);
  std::vector<char*> argv{const_cast<char*>(ONDRIX_PROGRAM)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(ONDRIX_PROGRAM, argv.data());
  _exit(127);
}

// A run with /delete killed at any moment leaves, under each output's name,
// nothing or a complete output, and keeps every source whose outputs are not
// both complete; a second run then completes the batch. The moments are
// random, within the length of a whole run; every moment must pass.
TEST(TerminalLoss, ARunKilledAtAnyMomentLosesNothing) {
  const std::vector<std::pair<std::string, double>> sources = {{"a", 1.0}, {"b", 1.5}, {"c", 2.0}, {"d", 2.5}};
  const std::vector<std::string> args = {"in/*.wav", "/delete", "/outputboth", "/dest=out"};
  const auto prepare = [&](const TempFolder& work) {
    for (const auto& [name, seconds] : sources) Tone(work, "in/" + name + ".wav", seconds);
    fs::create_directories(work / "out");
  };
  // Outputs of a source are both complete, or neither is there; with its source gone, both are.
  const auto expectNothingLost = [&](const TempFolder& work) {
    for (const auto& [name, seconds] : sources) {
      const bool wave = fs::exists(work / ("out/" + name + ".wav"));
      const bool raw = fs::exists(work / ("out/" + name + "!s.mp3"));
      if (wave) ExpectTone(DataChunk(work / ("out/" + name + ".wav")), seconds, 44100, 2);
      if (raw) ExpectTone(FileBytes(work / ("out/" + name + "!s.mp3")), seconds, 44100, 2);
      if (!fs::exists(work / ("in/" + name + ".wav"))) {
        EXPECT_TRUE(wave && raw) << name << ": its source is gone without both outputs";
      }
    }
  };

  std::chrono::steady_clock::duration whole{};
  {
    TempFolder work;
    prepare(work);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunOndrix(work.Path(), args).status, 0);
    whole = std::chrono::steady_clock::now() - start;
  }
  std::random_device seed;
  std::mt19937 random(seed());
  const auto longest = std::chrono::duration_cast<std::chrono::microseconds>(whole * 1.2).count();
  std::uniform_int_distribution<long long> moment(0, longest);
  for (int round = 0; round < 8; ++round) {
    const long long at = moment(random);
    SCOPED_TRACE("killed after " + std::to_string(at) + " us of a run of " + std::to_string(longest) + " us");
    TempFolder work;
    prepare(work);
    const pid_t child = StartOndrix(work.Path().string(), args);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(at));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    expectNothingLost(work);

    const ProgramRun rerun = RunOndrix(work.Path(), args);
    EXPECT_TRUE(rerun.status == 0 || rerun.status == 2) << rerun.err;  // 2: nothing was left to do
    expectNothingLost(work);
    for (const auto& [name, seconds] : sources) EXPECT_FALSE(fs::exists(work / ("in/" + name + ".wav"))) << name;
    EXPECT_TRUE(Temporaries(work).empty()) << Temporaries(work).front();
  }
}

// Standard error a pipe nobody reads any more (a pager quit, a log reader
// gone): the messages are lost, the batch is not. The program neither dies of
// SIGPIPE nor leaves a partial file, and the outputs are whole.
TEST(TerminalLoss, AClosedPipeOnStandardErrorKillsNothing) {
  TempFolder work;
  Tone(work, "a.wav", 1.0);
  Tone(work, "b.wav", 0.5);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  const pid_t child = StartOndrix(work.Path().string(), {"*.wav", "/delete", "/outputboth"}, ends[1]);
  close(ends[1]);
  ASSERT_GT(child, 0);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (const auto& [name, seconds] : {std::pair{"a", 1.0}, std::pair{"b", 0.5}}) {
    ExpectTone(DataChunk(work / (std::string(name) + "!.wav")), seconds, 44100, 2);
    ExpectTone(FileBytes(work / (std::string(name) + "!!s.mp3")), seconds, 44100, 2);
    EXPECT_FALSE(fs::exists(work / (std::string(name) + ".wav")));
  }
  EXPECT_TRUE(Temporaries(work).empty());
}

// A worker thread that cannot be made (a limit on processes reached) fails
// its file with the reason; the program does not abort and keeps the source.
// The limit binds no process of root's, so the run goes as "nobody" then.
TEST(TerminalLoss, AWorkerThatCannotStartFailsItsFile) {
  const bool root = getuid() == 0;
  if (root && std::system("setpriv --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "setpriv is not installed";
  TempFolder work;
  Tone(work, "a.wav", 0.5);
  const std::vector<std::uint8_t> source = FileBytes(work / "a.wav");
  fs::permissions(work.Path(), fs::perms::all);
  fs::permissions(work / "a.wav", fs::perms::all);
  const std::string user = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  // Under the address sanitizer the leak check at exit needs a thread of its
  // own, which this limit forbids: it is left out for this run only.
  const std::string noLeakCheck = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ";
  const ProgramRun run = RunOndrix(work.Path(), {"a.wav", "/delete"}, "", "", noLeakCheck + user + "prlimit --nproc=1");
  if (Contains(run.err, "setpriv:") || Contains(run.err, "prlimit:")) GTEST_SKIP() << run.err;
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(Contains(run.err, work / "a.wav: its worker could not be started")) << run.err;
  EXPECT_EQ(FileBytes(work / "a.wav"), source);
  EXPECT_FALSE(fs::exists(work / "a!.wav"));
  EXPECT_TRUE(Temporaries(work).empty()) << Temporaries(work).front();
}

}  // namespace
