// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/SourceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ondrix::app {

// Opens the source, tries to lock it without waiting and records its state from the open
// descriptor. Only a lock held elsewhere returns null; other failures give an object with fFd at
// -1, for which ChangeSinceTaken reports that no check is possible. Call ChangeSinceTaken while
// the object lives, before acting on the source.
std::unique_ptr<SourceLock> SourceLock::Take(const std::string& fileName, std::string* why) {
  // Non-blocking, so that a FIFO given as a source does not hold the run here.
  const int fd = open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::unique_ptr<SourceLock>(new SourceLock(-1));
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return std::unique_ptr<SourceLock>(new SourceLock(fd));
  const int error = errno;
  close(fd);
  if (error != EWOULDBLOCK) return std::unique_ptr<SourceLock>(new SourceLock(-1));
  if (why != nullptr) *why = "another run of Ondrix is working on it (it is locked); skipped";
  return nullptr;
}

// fstat describes the file that was locked, even if its name has since come to point at another.
SourceLock::SourceLock(int fd) : fFd(fd) {
  if (fFd >= 0 && fstat(fFd, &fTaken) != 0) {
    close(fFd);
    fFd = -1;
  }
}

std::string SourceLock::ChangeSinceTaken(const std::string& fileName) const {
  if (fFd < 0) return "it could not be opened to be checked";
  struct stat now {};
  if (stat(fileName.c_str(), &now) != 0) return std::string("it cannot be checked: ") + std::strerror(errno);
  // Device and inode together identify a file, so another file renamed over this name shows up
  // here.
  if (now.st_dev != fTaken.st_dev || now.st_ino != fTaken.st_ino) return "it was replaced while it was compressed";
  // A writer may put the modification time back; the change time it cannot.
  if (now.st_size != fTaken.st_size || now.st_mtim.tv_sec != fTaken.st_mtim.tv_sec ||
      now.st_mtim.tv_nsec != fTaken.st_mtim.tv_nsec || now.st_ctim.tv_sec != fTaken.st_ctim.tv_sec ||
      now.st_ctim.tv_nsec != fTaken.st_ctim.tv_nsec)
    return "it was changed while it was compressed";
  return std::string();
}

SourceLock::~SourceLock() {
  if (fFd >= 0) close(fFd);
}

}  // namespace ondrix::app
