// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh exFAT file system, mounted through FUSE (Debian's exfat-fuse) on a
// loop device, for the tests of names on a file system that ignores letter
// case and gives each spelling of a name an inode of its own. Where the
// machine cannot mount one (not root, no FUSE, no loop device, the tools
// missing), Why() says so and the test skips. Unmounted and removed with the
// object, whatever the test did.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "TempFolder.h"

class ExfatMount {
 public:
  ExfatMount() { fWhy = Mount(); }
  ~ExfatMount() {
    if (fMounted) {
      // A program that just ended may still hold the file system for a moment.
      for (int attempt = 0; attempt < 50 && Shell("umount " + Quoted(Path())) != 0; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      if (IsMountPoint()) Shell("umount -l " + Quoted(Path()));
    }
    if (!fLoop.empty()) Shell("losetup -d " + fLoop);
  }
  ExfatMount(const ExfatMount&) = delete;
  ExfatMount& operator=(const ExfatMount&) = delete;

  bool Mounted() const { return fWhy.empty(); }
  // Why no file system is mounted, for the test's skip message.
  const std::string& Why() const { return fWhy; }
  // The mounted file system's root folder.
  std::string Path() const { return fFolder / "exfat"; }
  std::string operator/(const std::string& name) const { return Path() + "/" + name; }

 private:
  static std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }
  int Shell(const std::string& command) const {
    const std::string log = fFolder / "mount.log";
    const int raw = std::system(("{ " + command + "; } >>" + Quoted(log) + " 2>&1").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string LastLines() const {
    std::ifstream in(fFolder / "mount.log");
    std::string text(std::istreambuf_iterator<char>(in), {});
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text.substr(text.size() > 300 ? text.size() - 300 : 0);
  }
  bool IsMountPoint() const {
    struct stat mounted {
    }, parent{};
    return stat(Path().c_str(), &mounted) == 0 && stat(fFolder.Path().c_str(), &parent) == 0 &&
           mounted.st_dev != parent.st_dev;
  }

  std::string Mount() {
    if (geteuid() != 0) return "mounting a loop device needs root";
    if (access("/dev/fuse", R_OK | W_OK) != 0) return "no FUSE here (/dev/fuse cannot be opened)";
    if (Shell("command -v mkfs.exfat && command -v mount.exfat-fuse && command -v losetup") != 0) {
      return "mkfs.exfat (exfatprogs), mount.exfat-fuse (exfat-fuse) or losetup is missing: "
             "scripts/install-deps.sh tests installs them";
    }
    const std::string image = fFolder / "exfat.img";
    std::filesystem::create_directory(Path());
    if (Shell("truncate -s 32M " + Quoted(image) + " && mkfs.exfat " + Quoted(image)) != 0) {
      return "mkfs.exfat failed: " + LastLines();
    }
    const std::string loopName = fFolder / "loop.txt";
    if (std::system(
            ("losetup -f --show " + Quoted(image) + " >" + Quoted(loopName) + " 2>>" + Quoted(fFolder / "mount.log"))
                .c_str()) != 0) {
      return "no loop device: " + LastLines();
    }
    std::ifstream(loopName) >> fLoop;
    if (Shell("mount.exfat-fuse " + fLoop + " " + Quoted(Path())) != 0) {
      return "mount.exfat-fuse failed: " + LastLines();
    }
    fMounted = true;
    if (!IsMountPoint()) return "mount.exfat-fuse left no file system at " + Path();
    return {};
  }

  TempFolder fFolder;
  std::string fLoop;
  bool fMounted = false;  // mount.exfat-fuse succeeded: unmount at the end
  std::string fWhy;
};
