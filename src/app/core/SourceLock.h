// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An advisory lock (flock) on a source for as long as a run works on it, so
// that two runs never compress the same file at once: the second finds it
// locked and skips it. The kernel drops the lock when the run ends, however
// it ends. The lock also remembers the file as it was when taken, so that a
// source replaced or rewritten meanwhile is not deleted in place of the one
// compressed. UI thread.

#include <sys/stat.h>

#include <memory>
#include <string>

namespace ondrix::app {

class SourceLock {
 public:
  // None, with *why saying so, when another process holds the lock. A file
  // that cannot be opened gets a lock that holds nothing: reading it fails
  // later with its own reason.
  static std::unique_ptr<SourceLock> Take(const std::string& fileName, std::string* why);
  ~SourceLock();

  // "" while the file at fileName is still the one locked, with the size,
  // modification time and change time it had then (any write, or any change
  // of its links or permissions, moves the change time); otherwise what
  // changed.
  std::string ChangeSinceTaken(const std::string& fileName) const;

  SourceLock(const SourceLock&) = delete;
  SourceLock& operator=(const SourceLock&) = delete;

 private:
  explicit SourceLock(int fd);
  int fFd;
  struct stat fTaken {};
};

}  // namespace ondrix::app
