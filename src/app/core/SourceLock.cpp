#include "app/core/SourceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::unique_ptr<TSourceLock> TSourceLock::Take(const std::string& fileName, std::string* why) {
  // Non-blocking, so that a FIFO given as a source does not hold the run here.
  const int fd = open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::unique_ptr<TSourceLock>(new TSourceLock(-1));
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return std::unique_ptr<TSourceLock>(new TSourceLock(fd));
  const int error = errno;
  close(fd);
  if (error != EWOULDBLOCK) return std::unique_ptr<TSourceLock>(new TSourceLock(-1));
  if (why != nullptr) *why = "another run of Ondrix is working on it (it is locked); skipped";
  return nullptr;
}

TSourceLock::~TSourceLock() {
  if (fFd >= 0) close(fFd);
}
