// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/StreamCopyThread.h"

#include "stream/Fifo.h"
#include "stream/Stream.h"

namespace ondrix::stream {

namespace {

// Passes reads on to the inner stream and notes a failed one, which the FIFO
// itself counts as the end of the data.
class ReadWatch : public Stream {
 public:
  ReadWatch(Stream& Inner, std::atomic<bool>& Failed) : fInner(Inner), fFailed(Failed) {}
  std::int64_t Read(const MemoryBlock& Block) override {
    const std::int64_t n = fInner.Read(Block);
    if (n < 0) fFailed.store(true);
    return n;
  }

 private:
  Stream& fInner;
  std::atomic<bool>& fFailed;
};

}  // namespace

std::unique_ptr<StreamCopyThread> StreamCopyThread::CreateReader(Stream& stream, Fifo& FIFO) {
  return std::unique_ptr<StreamCopyThread>(new StreamCopyThread(false, stream, FIFO));
}

std::unique_ptr<StreamCopyThread> StreamCopyThread::CreateWriter(Stream& stream, Fifo& FIFO) {
  return std::unique_ptr<StreamCopyThread>(new StreamCopyThread(true, stream, FIFO));
}

StreamCopyThread::StreamCopyThread(bool WriteMode, Stream& stream, Fifo& FIFO)
    : fWriteMode(WriteMode), fStream(stream), fFIFO(FIFO) {
  fThread = std::thread(&StreamCopyThread::Execute, this);
}

StreamCopyThread::~StreamCopyThread() { Stop(); }

void StreamCopyThread::Stop() {
  if (!fThread.joinable()) return;
  fFIFO.SignalEndOfData();
  fThread.join();
}

void StreamCopyThread::Execute() {
  try {
    if (fWriteMode) {
      while (fFIFO.GetToStream(fStream, fFIFO.Capacity()) != 0) {
      }
    } else {
      ReadWatch watch(fStream, fFailed);
      while (fFIFO.PutFromStream(watch, fFIFO.Capacity()) != 0) {
      }
    }
  } catch (...) {
    fFatalException = std::current_exception();
    fFailed.store(true);
    try {
      fFIFO.SignalEndOfData();
    } catch (...) {
      // Signalling failed too: nothing is left that could tell anyone.
    }
  }
}

}  // namespace ondrix::stream
