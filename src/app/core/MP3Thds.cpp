/*
 * Copies one stream into another, block by block, on a thread of its own, until the source returns
 * 0, a stop is requested or either side fails. Start launches Execute, which passes the gate
 * between each read and its write. Pause, Resume and RequestStop change the gate's flags under
 * fGateLock, and the last two wake a waiting thread. The end state and error text are written
 * before fOnDone runs and are to be read only from then on.
 */
#include "codecs/DriverFailure.h"
#include "app/core/MP3Thds.h"

#include <unistd.h>

#include <exception>
#include <future>

#include "stream/TDSMemChunk.h"
#include "stream/TDSStream.h"

MP3Thds::MP3Thds(TDSStream& source, TDSStream& dest, std::function<void()> onDone)
    : fSource(source), fDest(dest), fOnDone(std::move(onDone)) {}

MP3Thds::~MP3Thds() {
  RequestStop();
  WaitFor();
}

void MP3Thds::Start() {
  std::promise<void> started;
  std::future<void> running = started.get_future();
  {
    std::lock_guard<std::mutex> lock(fGateLock);
    // A Pause made before Start holds: the first block then waits at the gate.
    fRunning = !fPaused;
  }
  fThread = std::thread([this, &started] {
    fThreadId = gettid();
    started.set_value();
    Execute();
  });
  running.wait();
}

void MP3Thds::WaitFor() {
  // Not to be called from fOnDone, which runs on this very thread: a thread cannot join itself.
  if (fThread.joinable()) fThread.join();
}

void MP3Thds::RequestStop() {
  std::lock_guard<std::mutex> lock(fGateLock);
  fStopRequested = true;
  fPaused = false;
  fGateChanged.notify_all();
}

void MP3Thds::Pause() {
  std::lock_guard<std::mutex> lock(fGateLock);
  fPaused = true;
  fRunning = false;
}

void MP3Thds::Resume() {
  std::lock_guard<std::mutex> lock(fGateLock);
  fPaused = false;
  fRunning = true;
  fGateChanged.notify_all();
}

bool MP3Thds::SetLevel(TThreadLevel level) { return SetThreadLevel(fThreadId.load(), level); }

TThreadLevel MP3Thds::Level() const { return GetThreadLevel(fThreadId.load()); }

bool MP3Thds::PassGate() {
  std::unique_lock<std::mutex> lock(fGateLock);
  fGateChanged.wait(lock, [this] { return !fPaused || fStopRequested; });
  return !fStopRequested;
}

void MP3Thds::Execute() {
  bool reading = true;
  try {
    const TDSMemChunk chunk(AllocBlock(BlockSize));
    const TDSMemBlock block = chunk.fBlock;
    std::int64_t count = fSource.Read(block);
    for (;;) {
      if (count < 0) {
        fEnd = TWorkerEnd::ReadFailed;
        break;
      }
      if (count == 0) {
        fEnd = TWorkerEnd::Completed;
        break;
      }
      // Counted before the gate, so the position includes a block that is still held there or is
      // dropped by a stop.
      fPosition.fetch_add(count, std::memory_order_relaxed);
      if (!PassGate()) {
        fEnd = TWorkerEnd::Stopped;
        break;
      }
      // Records which stream is in use, so that the handler below can tell a read error from a
      // write error.
      reading = false;
      if (fDest.Write(MakeBlock(block.Data(), count)) != count) {
        fEnd = TWorkerEnd::WriteFailed;
        break;
      }
      reading = true;
      count = fSource.Read(block);
    }
  } catch (const std::exception& e) {
    fEnd = reading ? TWorkerEnd::ReadFailed : TWorkerEnd::WriteFailed;
    fErrorText = e.what();
  }
  // A codec that failed says why on this thread.
  if (fErrorText.empty() && (fEnd == TWorkerEnd::ReadFailed || fEnd == TWorkerEnd::WriteFailed))
    fErrorText = takeDriverFailure();
  fRunning = false;
  if (fOnDone) fOnDone();
}
