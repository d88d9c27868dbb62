// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/FileByteStream.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "stream/LibraryError.h"

namespace ondrix::stream {

namespace {

// Wraps a POSIX file descriptor whose life runs from Open to Close or the destructor. Read and
// Write loop over the system calls until the whole count is moved, the file ends or a call fails.
// Failures of calls on the open file pass through Fail, which keeps errno for ErrorText; a failed
// write also sets a flag that Close reports.
std::string Describe(const std::string& FileName, int Error) { return "\"" + FileName + "\": " + std::strerror(Error); }

}  // namespace

std::unique_ptr<FileByteStream> FileByteStream::Open(const std::string& FileName, FileMode Mode, std::string* Error) {
  // Close-on-exec keeps the descriptor from leaking into programs this process starts.
  int flags = O_CLOEXEC;
  switch (Mode) {
    case FileMode::OpenRead:
      flags |= O_RDONLY;
      break;
    case FileMode::OpenReadWrite:
      flags |= O_RDWR;
      break;
    case FileMode::Create:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
  }
  int handle = -1;
  // A signal can interrupt open before it finishes, so EINTR means try again. The mode 0666
  // matters only when a file is created, and the umask narrows it.
  do handle = ::open(FileName.c_str(), flags, 0666);
  while (handle < 0 && errno == EINTR);
  if (handle < 0) {
    if (Error != nullptr) *Error = "Cannot open " + Describe(FileName, errno);
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<FileByteStream>(new FileByteStream(handle, FileName));
}

FileByteStream::FileByteStream(int Handle, std::string FileName) : fHandle(Handle), fFileName(std::move(FileName)) {}

FileByteStream::~FileByteStream() {
  if (fHandle >= 0) ::close(fHandle);
}

std::int64_t FileByteStream::Fail() {
  // Call this directly after the failing system call, before anything else can overwrite errno.
  fLastError = errno;
  return -1;
}

std::int64_t FileByteStream::Read(void* Buffer, std::int64_t Count) {
  // These refusals make no system call and leave the stored error as it was.
  if (fHandle < 0 || Count < 0) return -1;
  auto* bytes = static_cast<std::uint8_t*>(Buffer);
  std::int64_t total = 0;
  while (total < Count) {
    const ssize_t n = ::read(fHandle, bytes + total, static_cast<std::size_t>(Count - total));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const std::int64_t failed = Fail();
      // Bytes already read are not lost: if 1000 of 4096 arrive before an error, the answer is
      // 1000, and the error shows only in ErrorText.
      return total > 0 ? total : failed;
    }
    if (n == 0) break;
    total += n;
  }
  return total;
}

std::int64_t FileByteStream::Write(const void* Buffer, std::int64_t Count) {
  if (fHandle < 0 || Count < 0) return -1;
  const auto* bytes = static_cast<const std::uint8_t*>(Buffer);
  std::int64_t total = 0;
  while (total < Count) {
    const ssize_t n = ::write(fHandle, bytes + total, static_cast<std::size_t>(Count - total));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so Fail would otherwise store a stale reason.
      if (n == 0) errno = EIO;
      // Stays set for the life of the object, even if later writes succeed, so that a short count
      // the caller overlooked still makes Close answer false.
      fWriteFailed = true;
      const std::int64_t failed = Fail();
      return total > 0 ? total : failed;
    }
    total += n;
  }
  return total;
}

std::int64_t FileByteStream::Seek(std::int64_t Offset, ByteSeekOrigin Origin) {
  int whence = SEEK_SET;
  switch (Origin) {
    case soBeginning:
      whence = SEEK_SET;
      break;
    case soCurrent:
      whence = SEEK_CUR;
      break;
    case soEnd:
      whence = SEEK_END;
      break;
    default:
      // An unknown origin raises even when the file is already closed, because the handle is
      // tested afterwards.
      RaiseLibraryError();
  }
  if (fHandle < 0) return -1;
  const off_t position = ::lseek(fHandle, static_cast<off_t>(Offset), whence);
  return position < 0 ? Fail() : static_cast<std::int64_t>(position);
}

bool FileByteStream::Close() {
  if (fHandle < 0) return false;
  const int handle = fHandle;
  // Cleared before closing, so that neither a second Close nor the destructor closes a descriptor
  // number that may have been reused.
  fHandle = -1;
  // The descriptor is gone after close even when it reports EINTR.
  if (::close(handle) != 0) {
    Fail();
    return false;
  }
  return !fWriteFailed;
}

std::string FileByteStream::ErrorText() const {
  return fLastError == 0 ? std::string() : Describe(fFileName, fLastError);
}

}  // namespace ondrix::stream
