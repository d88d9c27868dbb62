// SPDX-License-Identifier: GPL-3.0-or-later
// Disks that fail under the outputs, through the real ondrix program with
// /delete: a device whose writes fail once they leave the page cache, and
// flushes that fail once. The source stays as it was, the exit status says a
// file failed, and the message names the file and the error.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "BatchFiles.h"
#include "RunOndrix.h"

namespace fs = std::filesystem;

namespace {

// An ext4 file system without a journal on a loop device, its image on a
// tmpfs of 1 MiB: the image is sparse, so writes reach the page cache and
// fail only on their way to the device, as on a disk that is full or gone.
// Linux reports that failure once, to the first flush. Unmounted at the end.
class FailingDevice {
 public:
  explicit FailingDevice(const std::string& folder) : fBacking(folder + "/backing"), fMount(folder + "/device") {
    fs::create_directories(fBacking);
    fs::create_directories(fMount);
    const std::string image = ShellQuote(fBacking + "/image");
    fMounted = std::system(("mount -t tmpfs -o size=1m tmpfs " + ShellQuote(fBacking) + " 2>/dev/null").c_str()) == 0;
    fMounted = fMounted &&
               std::system(("truncate -s 64M " + image + " && mkfs.ext4 -q -F -O ^has_journal " + image +
                            " >/dev/null 2>&1 && mount -o loop " + image + " " + ShellQuote(fMount) + " 2>/dev/null")
                               .c_str()) == 0;
  }
  ~FailingDevice() {
    const std::string unmount =
        "umount " + ShellQuote(fMount) + " 2>/dev/null; umount " + ShellQuote(fBacking) + " 2>/dev/null";
    if (std::system(unmount.c_str()) != 0) return;  // nothing was mounted
  }
  FailingDevice(const FailingDevice&) = delete;
  FailingDevice& operator=(const FailingDevice&) = delete;

  bool Mounted() const { return fMounted; }
  const std::string& Folder() const { return fMount; }

 private:
  std::string fBacking, fMount;
  bool fMounted = false;
};

TEST(DiskFault, ADeviceThatFailsWritesKeepsTheSource) {
  if (getuid() != 0) GTEST_SKIP() << "mounting a loop device needs root";
  TempFolder work;
  const FailingDevice device(work.Path().string());
  if (!device.Mounted()) GTEST_SKIP() << "this machine allows no tmpfs or loop mount";
  // A minute of audio makes outputs larger than what the tmpfs has left.
  Tone(work, "a.wav", 60.0);
  const std::vector<std::uint8_t> source = FileBytes(work / "a.wav");
  const std::string dest = device.Folder() + "/new/sub";
  const ProgramRun run = RunOndrix(work.Path(), {"a.wav", "/delete", "/outputboth", "/dest=" + dest});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(FileBytes(work / "a.wav"), source) << run.err;
  EXPECT_TRUE(Contains(run.err, work / "a.wav: " + dest + "/a.wav: flushing it to the disk failed: ")) << run.err;
  EXPECT_FALSE(fs::exists(dest + "/a.wav"));
}

// A flush that fails once, injected by strace on each thread's first call, as
// a device reports a failed write-back once.
struct FlushFault {
  const char* Name;
  const char* Injected;  // strace's injection
  std::vector<std::string> Args;
  int Status;
  std::string Says;  // after the work folder
};

TEST(DiskFault, AFlushThatFailsOnceKeepsTheSource) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  const std::vector<FlushFault> faults = {
      {"the data of an output",
       "fdatasync:error=ENOSPC:when=1",
       {"a.wav", "/delete", "/outputboth"},
       1,
       "<work>/a.wav: <work>/a!.wav: flushing it to the disk failed: No space left on device"},
      {"a destination folder made for the outputs",
       "fsync:error=EIO:when=1",
       {"a.wav", "/delete", "/dest=new/sub"},
       2,
       "flushing the folder <work>/new/sub failed: Input/output error"},
      {"a subfolder made again under the destination",
       "fsync:error=EIO:when=1",
       {"in/*.wav", "/recursive", "/delete", "/dest=out"},
       1,
       "<work>/in/sub/a.wav: flushing the folder <work>/out/sub failed: Input/output error"},
  };
  for (const FlushFault& fault : faults) {
    SCOPED_TRACE(fault.Name);
    TempFolder work;
    const std::string source = fault.Args.front() == "in/*.wav" ? "in/sub/a.wav" : "a.wav";
    Tone(work, source, 0.5);
    fs::create_directories(work / "out");
    const std::vector<std::uint8_t> bytes = FileBytes(work / source);
    const ProgramRun run = RunOndrix(work.Path(), fault.Args, "", "",
                                     std::string("strace -f -qq -o /dev/null -e inject=") + fault.Injected);
    if (run.status != 0 && Contains(run.err, "ptrace")) GTEST_SKIP() << "strace cannot trace here";
    EXPECT_EQ(run.status, fault.Status) << run.err;
    EXPECT_EQ(FileBytes(work / source), bytes) << run.err;
    std::string says = fault.Says;
    for (std::size_t at; (at = says.find("<work>")) != std::string::npos;) says.replace(at, 6, work.Path().string());
    EXPECT_TRUE(Contains(run.err, says)) << run.err;
  }
}

}  // namespace
