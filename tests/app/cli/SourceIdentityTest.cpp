// SPDX-License-Identifier: GPL-3.0-or-later
// Which file a source is, through the real ondrix program with /delete: two
// names of one file in a batch are compressed once, and a source edited in
// place during its run, its modification time put back, is kept, on exFAT
// too.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "../core/ExfatMount.h"
#include "BatchFiles.h"
#include "RunOndrix.h"

namespace fs = std::filesystem;

namespace {

TEST(SourceIdentity, TwoNamesOfOneFileAreCompressedOnce) {
  // One file at a time (the first name is gone when the others' turn comes)
  // and several at once (all in flight together).
  for (const char* jobs : {"/jobs=1", "/jobs=4"}) {
    SCOPED_TRACE(jobs);
    TempFolder work;
    Tone(work, "a.wav", 0.5);
    const std::vector<std::uint8_t> source = FileBytes(work / "a.wav");
    fs::create_hard_link(work / "a.wav", work / "b.wav");
    fs::create_symlink("a.wav", work / "c.wav");
    const ProgramRun run = RunOndrix(work.Path(), {"a.wav", "b.wav", "c.wav", "/delete", jobs});
    EXPECT_EQ(run.status, 1) << run.err;
    ExpectTone(DataChunk(work / "a!.wav"), 0.5, 44100, 2);
    EXPECT_FALSE(fs::exists(work / "b!.wav"));
    EXPECT_FALSE(fs::exists(work / "c!.wav"));
    // The first name went with its compression; the second still holds the audio.
    EXPECT_FALSE(fs::exists(work / "a.wav"));
    EXPECT_EQ(FileBytes(work / "b.wav"), source);
    for (const char* other : {"b.wav", "c.wav"}) {
      EXPECT_TRUE(Contains(run.err, work / other + ": it is the same file as " + work / "a.wav")) << run.err;
    }
    EXPECT_FALSE(Contains(run.err, "another run")) << run.err;
  }
}

// Read again before it goes, a source's audio is compared with what was
// hashed while it was compressed: the same data chunk bytes, whatever the
// format (8-bit with its pad byte, 24-bit, float, extensible, IMA ADPCM
// blocks decoded only later in the chain), so an unchanged source still goes.
TEST(SourceIdentity, AnUnchangedSourceOfEveryFormatGoes) {
  TempFolder work;
  std::vector<std::string> names;
  for (const ondrix::cli::ToneLayout& layout : ondrix::cli::DemoLayouts()) {
    Tone(work, layout.FileName, 0.5, layout);
    names.push_back(layout.FileName);
  }
  const std::string ffmpeg =
      "ffmpeg -v error -f lavfi -i sine=frequency=440:duration=1 -ar 22050 -ac 1 -c:a adpcm_ima_wav ";
  ASSERT_EQ(std::system((ffmpeg + ShellQuote(work / "ima.wav")).c_str()), 0);
  names.push_back("ima.wav");
  std::vector<std::string> args = names;
  args.push_back("/delete");
  const ProgramRun run = RunOndrix(work.Path(), args);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(Contains(run.err, "changed")) << run.err;
  for (const std::string& name : names) EXPECT_FALSE(fs::exists(work / name)) << name << "\n" << run.err;
}

// Runs ondrix on a pseudo-terminal, so that it shows its progress, and calls
// act once the output shows trigger, the program held until act returns. The exit status, or -1.
int RunAndAct(const std::string& workFolder, const std::vector<std::string>& args, const std::string& trigger,
              const std::function<void()>& act, std::string& output) {
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    setenv("XDG_CONFIG_HOME", (workFolder + "/config").c_str(), 1);
    if (chdir(workFolder.c_str()) != 0) _exit(127);
    std::vector<char*> argv{const_cast<char*>(ONDRIX_PROGRAM)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(ONDRIX_PROGRAM, argv.data());
    _exit(127);
  }
  if (child < 0) return -1;
  bool acted = false;
  for (;;) {
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, 120000) <= 0) {
      kill(child, SIGKILL);
      break;
    }
    char buffer[4096];
    const ssize_t count = read(terminal, buffer, sizeof buffer);
    if (count <= 0) break;  // EIO once the program is gone
    output.append(buffer, static_cast<std::size_t>(count));
    if (!acted && output.find(trigger) != std::string::npos) {
      // Held meanwhile, so that a slow test cannot let it end first.
      kill(child, SIGSTOP);
      act();
      kill(child, SIGCONT);
      acted = true;
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(terminal);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An editor that writes into the start of the file, which the run has read
// by then, and puts its times back leaves its size and modification time as
// they were. On the test's own file system the change time moves all the
// same; exFAT keeps no change time (it reads as the modification time, to
// 2 s), so only the audio read again tells. Runs in folder, the source a.wav
// there; the source is kept, as it is now.
void ExpectEditedSourceKept(const std::string& folder) {
  const std::string source = folder + "/a.wav";
  const auto edit = [&] {
    const int fd = open(source.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    struct stat before {};
    ASSERT_EQ(fstat(fd, &before), 0);
    const std::vector<unsigned char> silence(100000, 0);
    ASSERT_EQ(pwrite(fd, silence.data(), silence.size(), before.st_size / 20), static_cast<ssize_t>(silence.size()));
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(futimens(fd, times), 0);
    close(fd);
  };
  std::string output;
  // Once its gauge shows a tenth done: the source is locked and its first tenth read.
  const int status = RunAndAct(folder, {"a.wav", "/delete"}, "[1/1] a.wav [#", edit, output);
  EXPECT_EQ(status, 0) << output;
  ASSERT_TRUE(fs::exists(source)) << output;
  EXPECT_TRUE(Contains(output, source + ": it was changed while it was compressed; the source is kept")) << output;
  const std::vector<std::uint8_t> kept = FileBytes(source);
  const std::size_t edited = kept.size() / 20;
  EXPECT_TRUE(std::all_of(kept.begin() + edited, kept.begin() + edited + 100000, [](auto b) { return b == 0; }));
}

TEST(SourceIdentity, ASourceEditedInPlaceWithItsTimePutBackIsKept) {
  TempFolder work;
  Tone(work, "a.wav", 120.0);
  ExpectEditedSourceKept(work.Path());
}

TEST(SourceIdentity, ASourceEditedInPlaceOnExfatWithItsTimePutBackIsKept) {
  ExfatMount exfat;
  if (!exfat.Mounted()) GTEST_SKIP() << "no exFAT file system to test on: " << exfat.Why();
  TempFolder work;
  Tone(work, "a.wav", 120.0);
  Tone(work, "b.wav", 0.5);
  fs::copy_file(work / "a.wav", exfat / "a.wav");
  fs::copy_file(work / "b.wav", exfat / "b.wav");
  ExpectEditedSourceKept(exfat.Path());
  // Read again unchanged, a source there goes as asked.
  const ProgramRun run = RunOndrix(exfat.Path(), {"b.wav", "/delete"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(fs::exists(exfat / "b.wav")) << run.err;
  ExpectTone(DataChunk(exfat / "b!.wav"), 0.5, 44100, 2);
}

}  // namespace
