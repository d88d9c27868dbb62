/*
 * Copies the bytes that a wave stream reads from the source into a target file, block by block and
 * without encoding them. WavToMp3 rules out a target that is the source, opens the source, and
 * only then creates or empties the target. Stream exceptions and system errors alike end as a
 * false result with one reason in why, which may be null.
 */
#include "app/core/WavToMp3.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <vector>

#include "wave/TDSMMIOWaveStream.h"

namespace {

constexpr std::int64_t kCopyBlock = 32767;

bool WriteAll(int fd, const std::uint8_t* data, std::int64_t count) {
  while (count > 0) {
    const ssize_t written = write(fd, data, static_cast<std::size_t>(count));
    // A signal may interrupt a write before any byte is taken, so it is tried again; a short write
    // continues from where it stopped.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    count -= written;
  }
  return true;
}

}  // namespace

bool WavToMp3(const std::string& sourceName, const std::string& targetName, std::string* why) {
  const auto fail = [&](const std::string& reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  std::error_code error;
  // Has to precede the open below, whose O_TRUNC would empty the source. It compares the files
  // rather than the names, so links are caught too; a target that does not exist yet gives false.
  if (std::filesystem::equivalent(sourceName, targetName, error)) {
    return fail(targetName + " would overwrite its source");
  }
  std::string openWhy;
  std::unique_ptr<TDSMMIOWaveStream> source;
  try {
    source = TDSMMIOWaveStream::OpenRead(sourceName, &openWhy);
  } catch (const std::exception& e) {
    openWhy = e.what();
  }
  if (!source) return fail(sourceName + ": " + (openWhy.empty() ? "cannot be read" : openWhy));

  // Opened after the source, so an unreadable source leaves an existing target as it was.
  // O_NOFOLLOW refuses a target name that is itself a symbolic link.
  const int fd = open(targetName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return fail(targetName + ": " + std::strerror(errno));
  std::vector<std::uint8_t> buffer(kCopyBlock);
  std::string problem;
  try {
    for (;;) {
      const std::int64_t count = source->Read(MakeBlock(buffer.data(), kCopyBlock));
      if (count == 0) break;
      if (count < 0) {
        problem = sourceName + ": a read failed";
        break;
      }
      if (!WriteAll(fd, buffer.data(), count)) {
        problem = targetName + ": " + std::strerror(errno);
        break;
      }
    }
  } catch (const std::exception& e) {
    problem = sourceName + ": " + (*e.what() ? e.what() : "a read failed");
  }
  // close can report a write error that came late, but an earlier problem keeps its place as the
  // reason.
  if (close(fd) != 0 && problem.empty()) problem = targetName + ": " + std::strerror(errno);
  if (!problem.empty()) return fail(problem);
  return true;
}
