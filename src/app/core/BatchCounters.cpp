// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/BatchCounters.h"

#include <algorithm>

namespace ondrix::app {

// Keeps the totals of a batch and a list of its files in flight, all guarded by one mutex. An
// entry added at a file's start is turned into finished bytes, audio seconds and a file count at
// its end, and a snapshot joins those sums with the live positions. Begin comes first, since it
// clears what an earlier batch left.
void BatchCounters::Begin(std::int64_t totalBytes, int fileCount, Clock::time_point start) {
  std::lock_guard<std::mutex> lock(fLock);
  fTotalBytes = totalBytes;
  fDoneBytes = 0;
  fDoneAudioSeconds = 0;
  fFileCount = fileCount;
  fFilesDone = 0;
  fStart = start;
  fInFlight.clear();
}

void BatchCounters::FileStarted(int id, const std::string& source, std::int64_t size, std::int64_t bytesPerSecond,
                                PositionReader position) {
  std::lock_guard<std::mutex> lock(fLock);
  fInFlight.push_back({id, source, size, bytesPerSecond, std::move(position)});
}

void BatchCounters::FileEnded(int id) {
  std::lock_guard<std::mutex> lock(fLock);
  // An id not in flight, such as one ended twice, changes nothing, so no file is counted double.
  const auto file =
      std::find_if(fInFlight.begin(), fInFlight.end(), [id](const InFlight& entry) { return entry.Id == id; });
  if (file == fInFlight.end()) return;
  fDoneBytes += file->Size;
  // 1,764,000 bytes at 176,400 bytes per second add 10 seconds; an unknown rate of 0 must not
  // become a divisor.
  if (file->BytesPerSecond > 0) {
    fDoneAudioSeconds += static_cast<double>(file->Size) / static_cast<double>(file->BytesPerSecond);
  }
  ++fFilesDone;
  // Erased last, as the iterator is invalid afterwards; the order of the rest holds, so the next
  // oldest file becomes the current one.
  fInFlight.erase(file);
}

void BatchCounters::FileSkipped(std::int64_t size) {
  std::lock_guard<std::mutex> lock(fLock);
  fDoneBytes += size;
  ++fFilesDone;
}

BatchSnapshot BatchCounters::Snapshot(Clock::time_point now) const {
  std::lock_guard<std::mutex> lock(fLock);
  BatchSnapshot snapshot;
  ProgressInput& input = snapshot.Progress;
  input.DoneBytes = fDoneBytes;
  input.TotalBytes = fTotalBytes;
  input.DoneAudioSeconds = fDoneAudioSeconds;
  input.ElapsedSeconds = std::chrono::duration<double>(now - fStart).count();
  snapshot.FileCount = fFileCount;
  snapshot.FilesDone = fFilesDone;
  snapshot.FilesInFlight = static_cast<int>(fInFlight.size());
  for (std::size_t i = 0; i < fInFlight.size(); ++i) {
    const InFlight& file = fInFlight[i];
    const std::int64_t position = file.Position ? file.Position() : 0;
    // The oldest file is reported by itself and the rest are summed: positions 100, 40 and 60 give
    // Position 100 and add 100 to OtherFilesBytes.
    if (i == 0) {
      snapshot.CurrentSource = file.Source;
      input.Position = position;
      input.CurrentSize = file.Size;
      input.CurrentBytesPerSecond = file.BytesPerSecond;
      continue;
    }
    input.OtherFilesBytes += position;
    if (file.BytesPerSecond > 0) {
      input.OtherFilesAudioSeconds += static_cast<double>(position) / static_cast<double>(file.BytesPerSecond);
    }
  }
  return snapshot;
}

}  // namespace ondrix::app
