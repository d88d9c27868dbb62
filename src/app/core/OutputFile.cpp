// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/OutputFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/core/DestinationFolder.h"
#include "app/core/Paths.h"

namespace ondrix::app {

namespace {

constexpr const char* kMarker = ".ondrix-";
constexpr const char* kSuffix = ".part";
constexpr std::size_t kRandomLength = 6;
// Room for the dot, the marker, the random part and the suffix within NAME_MAX.
constexpr std::size_t kLongestNamePart = 255 - 1 - 8 - kRandomLength - 5;

std::string SystemReason(int error) { return std::strerror(error); }

// ".NAME.ondrix-": what every temporary of the output NAME begins with.
// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "." + std::string&&.
std::string TemporaryPrefix(const std::string& leaf) {
  std::string prefix(1, '.');
  // Cut to 235 bytes (255 - 1 - 8 - 6 - 5). Outputs whose long names agree that far share a
  // prefix; the locks then protect the temporaries in use.
  prefix.append(leaf, 0, kLongestNamePart);
  prefix += kMarker;
  return prefix;
}

std::string RandomPart() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kRandomLength];
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // Never fails for so few bytes on a booted system; the clock then serves.
    const auto seed = static_cast<unsigned long>(time(nullptr)) ^ static_cast<unsigned long>(getpid());
    for (std::size_t i = 0; i < kRandomLength; ++i) bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
  }
  std::string text;
  // The size less the closing NUL is 36, so byte 255 gives 255 % 36 = 3, the letter 'd'. A clash
  // does no harm: Begin creates with O_EXCL and tries again.
  for (unsigned char byte : bytes) text += kLetters[byte % (sizeof kLetters - 1)];
  return text;
}

// Whether the open file begins as what Ondrix writes under a temporary name:
// an MPEG Layer-3 WAVE file, a raw MP3 (its ID3v2 tag or a layer III frame),
// or a batch report; or nothing yet, with Begin's marker. A file that holds
// anything else (a user's own of that name) is never taken for a leftover.
bool BeginsAsOndrixWrites(int fd) {
  unsigned char head[40] = {};
  ssize_t count = 0;
  while (count < static_cast<ssize_t>(sizeof head)) {
    const ssize_t got = pread(fd, head + count, sizeof head - static_cast<std::size_t>(count), count);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    count += got;
  }
  struct stat info {};
  // Empty (a run killed before its first write): ours only with the marker
  // Begin sets, a sticky bit that no user's file has.
  if (count == 0) return fstat(fd, &info) == 0 && info.st_size == 0 && (info.st_mode & S_ISVTX) != 0;
  const auto starts = [&](std::size_t at, const char* text) {
    const std::size_t length = std::strlen(text);
    return static_cast<std::size_t>(count) >= at + length && std::memcmp(head + at, text, length) == 0;
  };
  if (starts(0, "RIFF") && starts(8, "WAVEfmt ") && count >= 22) return head[20] == 0x55 && head[21] == 0;
  if (starts(0, "ID3")) return true;
  if (count >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0 && ((head[1] >> 1) & 3) == 1) return true;
  return starts(0, "{\n  \"schema\": \"ondrix-batch-report/");
}

// Removes the temporaries of one output that no live run holds: a run keeps
// an flock on each of its temporaries, and the kernel drops it when the run
// dies. Only a file of the exact name form and of content Ondrix writes goes.
void RemoveStaleTemporaries(const std::string& folder, const std::string& leaf) {
  const std::string prefix = TemporaryPrefix(leaf);
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind(prefix, 0) != 0 || !IsTemporaryOutputName(name)) continue;
    if (name.size() != prefix.size() + kRandomLength + std::strlen(kSuffix)) continue;
    const std::string path = folder + name;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {
    }, named{};
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        BeginsAsOndrixWrites(fd) && lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
      unlink(path.c_str());
    }
    close(fd);
  }
  closedir(dir);
}

// An flock on a folder, held from Lock until Unlock or the end of the object.
class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() { Unlock(); }
  // Waits for the lock; a folder that cannot be opened or locked is not
  // waited for (errno is kept for the caller either way).
  void Lock(const std::string& folder) {
    const int error = errno;
    fFd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fFd >= 0 && flock(fFd, LOCK_EX) != 0 && errno == EINTR) {
    }
    errno = error;
  }
  void Unlock() {
    if (fFd >= 0) close(fFd);
    fFd = -1;
  }

 private:
  int fFd = -1;
};

// Blocks of the read-back: a multiple of every logical block size, so that
// O_DIRECT takes them, in memory aligned alike.
constexpr std::size_t kReadBlock = 1 << 20;
constexpr std::size_t kAlignment = 4096;

struct FreeDeleter {
  void operator()(unsigned char* block) const { std::free(block); }
};
using ReadBlock = std::unique_ptr<unsigned char, FreeDeleter>;

// A block for the reads, or none when memory is short.
ReadBlock NewReadBlock() { return ReadBlock(static_cast<unsigned char*>(std::aligned_alloc(kAlignment, kReadBlock))); }

// The CRC-32 of everything fd holds, read from its start; false with errno
// when a read fails.
bool ChecksumOf(int fd, unsigned char* block, unsigned long& sum) {
  sum = crc32(0L, Z_NULL, 0);
  for (off_t at = 0;;) {
    const ssize_t got = pread(fd, block, kReadBlock, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    sum = crc32(sum, block, static_cast<uInt>(got));
    at += got;
  }
}

}  // namespace

void RemoveLeftTemporaries(const std::string& finalName) {
  const FolderAndName parts = SplitAfterLastSlash(finalName);
  RemoveStaleTemporaries(parts.Folder, parts.Name);
}

bool IsTemporaryOutputName(const std::string& name) {
  const std::size_t suffix = std::strlen(kSuffix);
  if (name.size() < 1 + std::strlen(kMarker) + kRandomLength + suffix || name[0] != '.') return false;
  if (name.compare(name.size() - suffix, suffix, kSuffix) != 0) return false;
  // For ".a.mp3.ondrix-abc123.part", 25 characters, the marker must start at 25 - 5 - 6 - 8 = 6.
  // The length test above keeps this subtraction from wrapping.
  const std::size_t marker = name.size() - suffix - kRandomLength - std::strlen(kMarker);
  return name.compare(marker, std::strlen(kMarker), kMarker) == 0;
}

std::unique_ptr<OutputFile> OutputFile::Begin(const std::string& finalName, std::string* why) {
  const FolderAndName parts = SplitAfterLastSlash(finalName);
  RemoveStaleTemporaries(parts.Folder, parts.Name);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string tempName = parts.Folder + TemporaryPrefix(parts.Name) + RandomPart() + kSuffix;
    // Made with the sticky bit, which marks the temporary as Ondrix's from its
    // first moment until Commit gives it the usual permissions (Linux ignores
    // the bit on a file).
    const int fd = open(tempName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 01666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      if (why != nullptr) *why = "writing " + finalName + " failed: " + SystemReason(errno);
      return nullptr;
    }
    struct stat info {};
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &info) != 0) {
      const int error = errno;
      unlink(tempName.c_str());
      close(fd);
      if (why != nullptr) *why = "writing " + finalName + " failed: " + SystemReason(error);
      return nullptr;
    }
    return std::unique_ptr<OutputFile>(new OutputFile(finalName, tempName, fd, info.st_dev, info.st_ino));
  }
  if (why != nullptr) *why = "writing " + finalName + " failed: no free temporary name beside it";
  return nullptr;
}

OutputFile::OutputFile(std::string finalName, std::string tempName, int fd, dev_t device, ino_t inode)
    : fFinalName(std::move(finalName)), fTempName(std::move(tempName)), fFd(fd), fDevice(device), fInode(inode) {}

OutputFile::~OutputFile() {
  if (!fCommitted) RemoveTemporary();
  close(fFd);
}

bool OutputFile::IsThisFile(const std::string& name) const {
  struct stat info {};
  return lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_dev == fDevice && info.st_ino == fInode;
}

void OutputFile::RemoveTemporary() {
  if (IsThisFile(fTempName)) unlink(fTempName.c_str());
}

void OutputFile::Flush() {
  if (fFlushed) return;
  fFlushed = true;
  const ReadBlock block = NewReadBlock();
  if (!block) {
    fCachedProblem = "no memory to read it back";
  } else if (!ChecksumOf(fFd, block.get(), fCachedSum)) {
    fCachedProblem = "reading it back failed: " + SystemReason(errno);
  }
  int result;
  do {
    result = fdatasync(fFd);
  } while (result != 0 && errno == EINTR);
  if (result != 0 && fFlushError == 0) fFlushError = errno;
}

bool OutputFile::ReadBack(std::string* why) {
  const auto fail = [&](const std::string& reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  Flush();
  if (fFlushError != 0) return fail("flushing it to the disk failed: " + SystemReason(fFlushError));
  if (!fCachedProblem.empty()) return fail(fCachedProblem);
  // The clean pages go, so that a read that does not bypass the cache comes from the device.
  posix_fadvise(fFd, 0, 0, POSIX_FADV_DONTNEED);
  const ReadBlock block = NewReadBlock();
  if (!block) return fail("no memory to read it back");
  // A second descriptor of this same file opened with O_DIRECT; file systems
  // without it (tmpfs, some FUSE ones) are read through the dropped cache.
  const int direct = open(fTempName.c_str(), O_RDONLY | O_DIRECT | O_NOFOLLOW | O_CLOEXEC);
  struct stat info {};
  if (direct >= 0 && (fstat(direct, &info) != 0 || info.st_dev != fDevice || info.st_ino != fInode)) {
    close(direct);
    return fail("its temporary file " + fTempName + " was removed or replaced");
  }
  unsigned long sum = 0;
  bool read = direct >= 0 && ChecksumOf(direct, block.get(), sum);
  int error = errno;
  if (direct >= 0) close(direct);
  if (!read && (direct < 0 || error == EINVAL)) {
    read = ChecksumOf(fFd, block.get(), sum);
    error = errno;
  }
  if (!read) return fail("reading it back from the disk failed: " + SystemReason(error));
  if (sum != fCachedSum) return fail("reading it back from the disk gave other bytes than were written");
  return true;
}

bool OutputFile::Commit(bool durable, std::string* why, bool syncFolder, bool mustBeFree) {
  const auto fail = [&](const std::string& reason) {
    RemoveTemporary();
    if (why != nullptr) *why = "writing " + fFinalName + " failed: " + reason;
    return false;
  };
  if (fCommitted) return true;
  if (!IsThisFile(fTempName)) return fail("its temporary file " + fTempName + " was removed or replaced");
  if (durable && fFlushError != 0) return fail(SystemReason(fFlushError));
  struct stat info {};
  if (fstat(fFd, &info) == 0 && (info.st_mode & S_ISVTX) != 0) fchmod(fFd, info.st_mode & 0777);
  if (durable && fsync(fFd) != 0) return fail(SystemReason(errno));
  // A name found free stays free until the rename: another run's file that
  // took it meanwhile is never replaced. File systems without the flag (FUSE
  // ones such as exFAT) rename plainly, with the folder locked against the
  // other runs doing the same from the look at the name to the rename.
  int renamed = -1;
  FolderLock folderLock;
  if (mustBeFree) {
    renamed = renameat2(AT_FDCWD, fTempName.c_str(), AT_FDCWD, fFinalName.c_str(), RENAME_NOREPLACE);
    struct stat taken {};
    if (renamed != 0 && errno != EEXIST) {
      folderLock.Lock(SplitAfterLastSlash(fFinalName).Folder);
      if (lstat(fFinalName.c_str(), &taken) == 0) errno = EEXIST;
    }
    if (renamed != 0 && errno == EEXIST) {
      fNameTaken = true;
      return fail(SystemReason(EEXIST));
    }
  }
  if (renamed != 0 && rename(fTempName.c_str(), fFinalName.c_str()) != 0) return fail(SystemReason(errno));
  folderLock.Unlock();
  fCommitted = true;
  if (durable && syncFolder && !FlushFolder(SplitAfterLastSlash(fFinalName).Folder)) {
    if (why != nullptr) *why = "flushing the folder of " + fFinalName + " failed: " + SystemReason(errno);
    return false;
  }
  return true;
}

bool OutputFile::StillInPlace(std::string* why) const {
  struct stat opened {};
  const bool named = fstat(fFd, &opened) == 0 && opened.st_nlink > 0;
  if (fCommitted && named && IsThisFile(fFinalName)) return true;
  if (why != nullptr) *why = fFinalName + " is no longer the file that was written (removed or replaced)";
  return false;
}

}  // namespace ondrix::app
