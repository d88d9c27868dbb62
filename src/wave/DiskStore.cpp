// SPDX-License-Identifier: GPL-3.0-or-later
#include "wave/DiskStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ondrix::wave {

std::unique_ptr<DiskStore> DiskStore::Open(const std::string& FileName, std::uint32_t Flags) {
  int OpenFlags = O_CLOEXEC | O_RDONLY;
  if (Flags & MMIO_READWRITE)
    OpenFlags = O_CLOEXEC | O_RDWR;
  else if (Flags & MMIO_WRITE)
    OpenFlags = O_CLOEXEC | O_WRONLY;
  // A file is created, or emptied, only under its own name: never through a link.
  if (Flags & MMIO_CREATE) OpenFlags |= O_CREAT | O_TRUNC | O_NOFOLLOW;
  // Opened without waiting: a FIFO at the name would block the open until a
  // writer or reader came, and no interruption could end that wait. A RIFF
  // file is walked with seeks, which a FIFO or socket cannot give: refused.
  int Descriptor;
  do {
    Descriptor = ::open(FileName.c_str(), OpenFlags | O_NONBLOCK, 0666);
  } while (Descriptor < 0 && errno == EINTR);
  if (Descriptor < 0) return nullptr;
  struct stat Info {};
  const bool Stated = ::fstat(Descriptor, &Info) == 0;
  const bool Seekable = Stated && !S_ISFIFO(Info.st_mode) && !S_ISSOCK(Info.st_mode);
  if (!Seekable || ::fcntl(Descriptor, F_SETFL, ::fcntl(Descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
    const int Error = Stated && !Seekable ? ESPIPE : errno;
    ::close(Descriptor);
    errno = Error;
    return nullptr;
  }
  return std::unique_ptr<DiskStore>(new DiskStore(Descriptor));
}

DiskStore::~DiskStore() {
  if (fDescriptor >= 0) ::close(fDescriptor);
}

std::int64_t DiskStore::Read(void* Buffer, std::int64_t Count) {
  if (fDescriptor < 0 || Count < 0) return -1;
  auto* Bytes = static_cast<char*>(Buffer);
  std::int64_t Done = 0;
  while (Done < Count) {
    const ssize_t n = ::read(fDescriptor, Bytes + Done, static_cast<size_t>(Count - Done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    Done += n;
  }
  return Done;
}

std::int64_t DiskStore::Write(const void* Buffer, std::int64_t Count) {
  if (fDescriptor < 0 || Count < 0) return -1;
  const auto* Bytes = static_cast<const char*>(Buffer);
  std::int64_t Done = 0;
  while (Done < Count) {
    const ssize_t n = ::write(fDescriptor, Bytes + Done, static_cast<size_t>(Count - Done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    Done += n;
  }
  return Done;
}

std::int64_t DiskStore::Seek(std::int64_t Offset, StoreOrigin Origin) {
  if (fDescriptor < 0) return -1;
  int Whence = SEEK_SET;
  if (Origin == StoreOrigin::Current) Whence = SEEK_CUR;
  if (Origin == StoreOrigin::End) Whence = SEEK_END;
  return ::lseek(fDescriptor, static_cast<off_t>(Offset), Whence);
}

bool DiskStore::Close() {
  if (fDescriptor < 0) return true;
  const int Result = ::close(fDescriptor);
  fDescriptor = -1;
  // close() may report a failed delayed write; EINTR leaves the descriptor closed.
  return Result == 0 || errno == EINTR;
}

}  // namespace ondrix::wave
