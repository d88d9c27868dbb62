// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/BatchCounters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace ondrix::app;

namespace {

using Clock = BatchCounters::Clock;

}  // namespace

// Three files in flight: the file figures follow the one that started first,
// the batch figures count the bytes of every one; a file that ends moves from
// in flight to done whole.
TEST(BatchCounters, TheFirstStartedFileLeadsAndEveryFileCounts) {
  BatchCounters counters;
  const Clock::time_point start = Clock::now();
  counters.Begin(1000000, 4, start);
  std::atomic<std::int64_t> a{100000}, b{50000}, c{0};
  counters.FileStarted(1, "/m/a.wav", 400000, 100000, [&] { return a.load(); });
  counters.FileStarted(2, "/m/b.wav", 300000, 100000, [&] { return b.load(); });
  counters.FileStarted(3, "/m/c.wav", 200000, 50000, [&] { return c.load(); });
  counters.FileSkipped(100000);  // the fourth could not be started

  BatchSnapshot s = counters.Snapshot(start + std::chrono::seconds(10));
  EXPECT_EQ(s.CurrentSource, "/m/a.wav");
  EXPECT_EQ(s.FilesInFlight, 3);
  EXPECT_EQ(s.FilesDone, 1);
  EXPECT_EQ(s.FileCount, 4);
  ProgressFigures f = ComputeProgress(s.Progress);
  EXPECT_EQ(f.FilePercent, 25);                 // 100001 of 400000
  EXPECT_EQ(f.BatchPercent, 25);                // 100000 skipped + 150001 read of 1000000
  EXPECT_NEAR(f.RemainingSeconds, 30.0, 0.01);  // a quarter done in ten seconds
  EXPECT_NEAR(f.TimeRatio, 10.0 / 1.5, 0.001);  // 1.5 s of audio read in 10 s

  a = 400000;
  counters.FileEnded(1);
  s = counters.Snapshot(start + std::chrono::seconds(20));
  EXPECT_EQ(s.CurrentSource, "/m/b.wav");
  EXPECT_EQ(s.FilesInFlight, 2);
  EXPECT_EQ(s.FilesDone, 2);
  EXPECT_EQ(s.Progress.DoneBytes, 500000);
  EXPECT_EQ(s.Progress.Position, 50000);
  EXPECT_EQ(s.Progress.OtherFilesBytes, 0);
  EXPECT_DOUBLE_EQ(s.Progress.DoneAudioSeconds, 4.0);

  counters.FileEnded(2);
  counters.FileEnded(3);
  counters.FileEnded(3);  // once only
  s = counters.Snapshot();
  EXPECT_TRUE(s.CurrentSource.empty());
  EXPECT_EQ(s.FilesDone, 4);
  EXPECT_EQ(s.Progress.DoneBytes, 1000000);
}

// Workers read while the UI thread starts and ends files and another thread
// takes snapshots: the bytes counted never go back and never pass the total,
// and a file is never counted both done and in flight.
TEST(BatchCounters, SnapshotsFromAnotherThreadAreNeverTorn) {
  constexpr int kFiles = 200;
  constexpr std::int64_t kSize = 1000;
  BatchCounters counters;
  counters.Begin(kFiles * kSize, kFiles, Clock::now());
  std::atomic<bool> over{false};
  std::atomic<int> faults{0};
  std::thread reader([&] {
    std::int64_t last = 0;
    while (!over.load()) {
      const BatchSnapshot s = counters.Snapshot();
      const ProgressInput& p = s.Progress;
      const std::int64_t counted = p.DoneBytes + p.Position + p.OtherFilesBytes;
      if (counted < last || counted > kFiles * kSize || s.FilesDone + s.FilesInFlight > kFiles) ++faults;
      last = counted;
    }
  });
  std::atomic<std::int64_t> positions[2];
  for (int file = 0; file < kFiles; file += 2) {
    for (int j = 0; j < 2; ++j) {
      positions[j] = 0;
      counters.FileStarted(file + j, "f", kSize, 1000, [&positions, j] { return positions[j].load(); });
    }
    std::thread workers[2];
    for (int j = 0; j < 2; ++j) {
      workers[j] = std::thread([&positions, j] {
        for (std::int64_t read = 100; read <= kSize; read += 100) positions[j] = read;
      });
    }
    for (int j = 0; j < 2; ++j) {
      workers[j].join();
      counters.FileEnded(file + j);
    }
  }
  over = true;
  reader.join();
  EXPECT_EQ(faults.load(), 0);
  EXPECT_EQ(counters.Snapshot().FilesDone, kFiles);
}
