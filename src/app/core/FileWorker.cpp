// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/FileWorker.h"
#include "codecs/DriverFailure.h"

#include "app/core/SourceStamp.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <future>
#include <system_error>

#include "convert/Chains.h"
#include "stream/OwnedBlock.h"
#include "stream/Stream.h"

namespace ondrix::app {

FileWorker::FileWorker(stream::Stream& source, stream::Stream& dest, std::function<void()> onDone)
    : fSource(source), fDest(dest), fOnDone(std::move(onDone)) {}

FileWorker::~FileWorker() {
  RequestStop();
  WaitFor();
}

bool FileWorker::Start(std::optional<ThreadLevel> level) {
  std::promise<void> started;
  std::future<void> running = started.get_future();
  {
    std::lock_guard<std::mutex> lock(fGateLock);
    fRunning = !fPaused;
  }
  // The thread inherits the signal mask: it blocks the signals that stop a
  // run, so that they reach the UI thread, which handles them.
  sigset_t stopSignals, callerMask;
  sigemptyset(&stopSignals);
  for (int stopSignal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stopSignals, stopSignal);
  pthread_sigmask(SIG_BLOCK, &stopSignals, &callerMask);
  try {
    fThread = std::thread([this, &started, level] {
      const pid_t self = gettid();
      {
        std::lock_guard<std::mutex> lock(fThreadIdLock);
        fThreadId = self;
      }
      // Named so that top -H and ps -L show the batch's workers.
      pthread_setname_np(pthread_self(), "ondrix-worker");
      if (level) {
        fStartLevelRefused = !SetThreadLevel(self, *level);
        fStartLevel = GetThreadLevel(self);
      }
      started.set_value();
      Execute();
      std::lock_guard<std::mutex> lock(fThreadIdLock);
      fThreadId = 0;
    });
  } catch (const std::system_error& e) {
    // No thread (a limit on threads or memory): the file fails with the reason.
    pthread_sigmask(SIG_SETMASK, &callerMask, nullptr);
    fRunning = false;
    fEnd = WorkerEnd::NotStarted;
    fErrorText = e.what();
    return false;
  }
  pthread_sigmask(SIG_SETMASK, &callerMask, nullptr);
  running.wait();
  return true;
}

void FileWorker::WaitFor() {
  if (fThread.joinable()) fThread.join();
}

void FileWorker::RequestStop() {
  std::lock_guard<std::mutex> lock(fGateLock);
  fStopRequested = true;
  fPaused = false;
  fGateChanged.notify_all();
}

void FileWorker::Pause() {
  std::lock_guard<std::mutex> lock(fGateLock);
  fPaused = true;
  fRunning = false;
}

void FileWorker::Resume() {
  std::lock_guard<std::mutex> lock(fGateLock);
  fPaused = false;
  fRunning = true;
  fGateChanged.notify_all();
}

bool FileWorker::SetLevel(ThreadLevel level) {
  std::lock_guard<std::mutex> lock(fThreadIdLock);
  return fThreadId == 0 || SetThreadLevel(fThreadId, level);
}

ThreadLevel FileWorker::Level() const {
  std::lock_guard<std::mutex> lock(fThreadIdLock);
  return fThreadId == 0 ? ThreadLevel::Normal : GetThreadLevel(fThreadId);
}

bool FileWorker::PassGate() {
  std::unique_lock<std::mutex> lock(fGateLock);
  fHeld = fPaused && !fStopRequested;
  fGateChanged.wait(lock, [this] { return !fPaused || fStopRequested; });
  fHeld = false;
  return !fStopRequested;
}

namespace {

// The system's reason for the call that just failed (the file layers pass
// their -1 up untouched), or "" when the failure was no system call's.
std::string SystemReason() { return errno != 0 ? std::strerror(errno) : std::string(); }

}  // namespace

void FileWorker::Execute() {
  bool reading = true;
  try {
    const stream::OwnedBlock chunk(stream::AllocBlock(BlockSize));
    const stream::MemoryBlock block = chunk.fBlock;
    errno = 0;
    std::int64_t count = fSource.Read(block);
    for (;;) {
      if (count < 0) {
        fEnd = WorkerEnd::ReadFailed;
        fErrorText = SystemReason();
        break;
      }
      if (count == 0) {
        reading = false;
        errno = 0;
        fEnd = convert::Chains::Drain(fDest) ? WorkerEnd::Completed : WorkerEnd::WriteFailed;
        if (fEnd == WorkerEnd::WriteFailed) fErrorText = SystemReason();
        break;
      }
      fPosition.fetch_add(count, std::memory_order_relaxed);
      if (!PassGate()) {
        fEnd = WorkerEnd::Stopped;
        break;
      }
      reading = false;
      errno = 0;
      if (fDest.Write(stream::MakeBlock(block.Data(), count)) != count) {
        fEnd = WorkerEnd::WriteFailed;
        fErrorText = SystemReason();
        break;
      }
      if (fHash != nullptr) fHash->Add(block.Data(), static_cast<std::size_t>(count));
      reading = true;
      errno = 0;
      count = fSource.Read(block);
    }
  } catch (const std::exception& e) {
    fEnd = reading ? WorkerEnd::ReadFailed : WorkerEnd::WriteFailed;
    // The library's general error has no text: the system's reason then.
    fErrorText = *e.what() != '\0' ? e.what() : SystemReason();
  }
  // A codec that failed says why on this thread.
  if (fErrorText.empty() && (fEnd == WorkerEnd::ReadFailed || fEnd == WorkerEnd::WriteFailed))
    fErrorText = codecs::takeDriverFailure();
  fRunning = false;
  if (fOnDone) fOnDone();
}

}  // namespace ondrix::app
