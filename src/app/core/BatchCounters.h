// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The running figures of a batch with several files in flight. The batch
// changes them on its UI thread as files start and end; a progress display
// may read them from any thread. Every read is one snapshot taken under one
// lock, so a file that ends between two reads counts once, done or in flight,
// never both, and no figure is read half-written. How far each file's worker
// has read comes from the reader given at the file's start (an atomic of the
// worker), called only under the lock until the file ends.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/core/Estimates.h"

namespace ondrix::app {

struct BatchSnapshot {
  // The current source is the file in flight that started first.
  ProgressInput Progress;
  std::string CurrentSource;  // empty when no file is in flight
  int FilesDone = 0;          // files to compress that have ended, however they ended
  int FilesInFlight = 0;
  int FileCount = 0;  // files the batch compresses
};

class BatchCounters {
 public:
  using Clock = std::chrono::steady_clock;
  using PositionReader = std::function<std::int64_t()>;

  // A new batch: its totals, nothing done and nothing in flight.
  void Begin(std::int64_t totalBytes, int fileCount, Clock::time_point start);
  // A file goes into flight: its data size, its byte rate (0 when unknown)
  // and how far its worker has read.
  void FileStarted(int id, const std::string& source, std::int64_t size, std::int64_t bytesPerSecond,
                   PositionReader position);
  // The file left flight, however it ended: its whole size counts as done.
  // Call it before the worker that position reads goes.
  void FileEnded(int id);
  // A file of the batch's count that never went into flight (it could not be
  // started): its bytes count as done, so the estimates of the others stay right.
  void FileSkipped(std::int64_t size);

  BatchSnapshot Snapshot(Clock::time_point now = Clock::now()) const;

 private:
  struct InFlight {
    int Id;
    std::string Source;
    std::int64_t Size;
    std::int64_t BytesPerSecond;
    PositionReader Position;
  };

  mutable std::mutex fLock;
  std::int64_t fTotalBytes = 0;
  std::int64_t fDoneBytes = 0;
  double fDoneAudioSeconds = 0;
  int fFileCount = 0;
  int fFilesDone = 0;
  Clock::time_point fStart{};
  std::vector<InFlight> fInFlight;  // in the order the files started
};

}  // namespace ondrix::app
