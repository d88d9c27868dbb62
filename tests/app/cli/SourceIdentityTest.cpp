// Which file a source is, through the real ondrix program with /delete: two
// names of one file in a batch are compressed once, and a source edited in
// place during its run, its modification time put back, is kept.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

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

// Runs ondrix on a pseudo-terminal, so that it shows its progress, and calls
// act once the output shows trigger. The exit status, or -1.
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
      act();
      acted = true;
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(terminal);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An editor that writes into the file and puts its times back leaves its size
// and modification time as they were; the change time moves all the same.
TEST(SourceIdentity, ASourceEditedInPlaceWithItsTimePutBackIsKept) {
  TempFolder work;
  Tone(work, "a.wav", 120.0);
  const std::string source = work / "a.wav";
  const auto edit = [&] {
    const int fd = open(source.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    struct stat before {};
    ASSERT_EQ(fstat(fd, &before), 0);
    const std::vector<unsigned char> silence(100000, 0);
    ASSERT_EQ(pwrite(fd, silence.data(), silence.size(), before.st_size / 2), static_cast<ssize_t>(silence.size()));
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(futimens(fd, times), 0);
    close(fd);
  };
  std::string output;
  // Once its gauge shows a tenth done: the source is locked and being read.
  const int status = RunAndAct(work.Path(), {"a.wav", "/delete"}, "[1/1] a.wav [#", edit, output);
  EXPECT_EQ(status, 0) << output;
  EXPECT_TRUE(fs::exists(source)) << output;
  EXPECT_TRUE(Contains(output, source + ": it was changed while it was compressed; the source is kept")) << output;
}

}  // namespace
