#pragma once
// An advisory lock (flock) on a source for as long as a run works on it, so
// that two runs never compress the same file at once: the second finds it
// locked and skips it. The kernel drops the lock when the run ends, however
// it ends. UI thread.

#include <memory>
#include <string>

class TSourceLock {
 public:
  // None, with *why saying so, when another process holds the lock. A file
  // that cannot be opened gets a lock that holds nothing: reading it fails
  // later with its own reason.
  static std::unique_ptr<TSourceLock> Take(const std::string& fileName, std::string* why);
  ~TSourceLock();
  TSourceLock(const TSourceLock&) = delete;
  TSourceLock& operator=(const TSourceLock&) = delete;

 private:
  explicit TSourceLock(int fd) : fFd(fd) {}
  int fFd;
};
