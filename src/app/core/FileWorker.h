// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The worker of one file: reads the source chain in blocks of 8000 bytes and
// writes each block into the destination chain, on a thread of its own.
//
// The chains are borrowed and belong to the worker from Start until its
// completion callback has run; the UI thread reads only Position(). Between
// two blocks the worker passes a gate: Pause() closes it, Resume() opens it,
// RequestStop() opens it and ends the loop. A read of -1, a write that takes
// fewer bytes than offered, or an error raised by a chain ends the file as
// failed. onDone runs on the worker thread as its last act; the owner then
// calls WaitFor (or destroys the worker) on its own thread.

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/core/ThreadPriority.h"

namespace ondrix::stream {
class Stream;
}  // namespace ondrix::stream

namespace ondrix::app {

class AudioHash;

enum class WorkerEnd { Completed, Stopped, ReadFailed, WriteFailed, NotStarted };

class FileWorker {
 public:
  static constexpr std::int64_t BlockSize = 8000;

  FileWorker(stream::Stream& source, stream::Stream& dest, std::function<void()> onDone);
  ~FileWorker();  // asks the loop to stop and waits for the thread
  FileWorker(const FileWorker&) = delete;
  FileWorker& operator=(const FileWorker&) = delete;

  // Starts the thread and returns once it runs, so its priority can be set.
  // With a level, the thread takes it before it reads anything, so that the
  // answer never depends on whether a short file is already done.
  // False when the system gives no thread: End() is then NotStarted,
  // ErrorText() says why, and onDone is never called.
  bool Start(std::optional<ThreadLevel> level = std::nullopt);
  // After Start(level): whether the system refused that level, and the level
  // the thread had then.
  bool StartLevelRefused() const { return fStartLevelRefused; }
  ThreadLevel StartLevel() const { return fStartLevel; }
  void WaitFor();

  // Before Start: every block written to the destination is added to hash
  // too (borrowed; the worker's until onDone), so that it covers exactly the
  // audio the output was made of.
  void HashWritten(AudioHash& hash) { fHash = &hash; }

  void RequestStop();
  void Pause();
  void Resume();

  // Bytes read from the source so far.
  std::int64_t Position() const { return fPosition.load(std::memory_order_relaxed); }
  // Copying and not paused.
  bool Running() const { return fRunning.load(); }
  // Waiting at the closed gate: its position holds until Resume or RequestStop.
  bool Held() const { return fHeld.load(); }

  // False when the system refused. A thread that has ended takes no level
  // and refuses none; its level reads as normal.
  bool SetLevel(ThreadLevel level);
  ThreadLevel Level() const;

  // Valid once onDone has been called.
  WorkerEnd End() const { return fEnd; }
  // The text of an error raised by a chain; empty otherwise.
  const std::string& ErrorText() const { return fErrorText; }

 private:
  void Execute();
  // Waits while paused; false when a stop was requested.
  bool PassGate();

  stream::Stream& fSource;
  stream::Stream& fDest;
  std::function<void()> fOnDone;
  AudioHash* fHash = nullptr;
  std::thread fThread;
  // Held while the thread's id is used, so that the thread cannot end and
  // its id go to another thread meanwhile. 0 before the start and after the end.
  mutable std::mutex fThreadIdLock;
  pid_t fThreadId = 0;
  std::atomic<std::int64_t> fPosition{0};
  std::atomic<bool> fRunning{false};
  std::atomic<bool> fHeld{false};
  std::mutex fGateLock;
  std::condition_variable fGateChanged;
  bool fPaused = false;
  bool fStopRequested = false;
  bool fStartLevelRefused = false;                // written before Start returns
  ThreadLevel fStartLevel = ThreadLevel::Normal;  // written before Start returns
  WorkerEnd fEnd = WorkerEnd::Completed;
  std::string fErrorText;
};

}  // namespace ondrix::app
