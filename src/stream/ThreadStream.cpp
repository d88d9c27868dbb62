// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/ThreadStream.h"

#include "stream/LibraryError.h"

namespace ondrix::stream {

std::unique_ptr<ThreadStream> ThreadStream::CreateReader(Stream& stream, std::int64_t Size) {
  return std::unique_ptr<ThreadStream>(new ThreadStream(stream, Size, false));
}

std::unique_ptr<ThreadStream> ThreadStream::CreateWriter(Stream& stream, std::int64_t Size) {
  return std::unique_ptr<ThreadStream>(new ThreadStream(stream, Size, true));
}

ThreadStream::ThreadStream(Stream& stream, std::int64_t Size, bool WriteMode)
    : fStream(stream), fFIFO(std::make_unique<Fifo>(Size)) {
  fThread =
      WriteMode ? StreamCopyThread::CreateWriter(fStream, *fFIFO) : StreamCopyThread::CreateReader(fStream, *fFIFO);
}

ThreadStream::~ThreadStream() {
  fThread.reset();
  fFIFO.reset();
}

StreamFormat* ThreadStream::GetFormat() { return fStream.GetFormat(); }

namespace {

// Repeats one FIFO transfer over the rest of Block until all of it is done or
// the transfer answers nothing.
template <class Transfer>
std::int64_t Gather(const MemoryBlock& Block, Transfer Move) {
  std::int64_t total = 0;
  MemoryBlock rest = Block;
  while (total < Block.Length) {
    const std::int64_t n = Move(rest);
    if (n <= 0) break;
    total += n;
    RangeSkip(rest, n);
  }
  return total;
}

}  // namespace

std::int64_t ThreadStream::Read(const MemoryBlock& Block) {
  CheckOrRaise(Block.Length >= 0);
  if (fThread->WriteMode()) return -1;
  const std::int64_t total = Gather(Block, [this](const MemoryBlock& Rest) { return fFIFO->Get(Rest); });
  // The FIFO is drained and the copy thread has ended: tell a failure from
  // the end of the data.
  if (total == 0 && Block.Length > 0 && fThread->Failed()) return -1;
  return total;
}

std::int64_t ThreadStream::Write(const MemoryBlock& Block) {
  CheckOrRaise(Block.Length >= 0);
  if (!fThread->WriteMode() || fFinished || fThread->Failed()) return -1;
  return Gather(Block, [this](const MemoryBlock& Rest) { return fFIFO->Put(Rest); });
}

bool ThreadStream::Finish() {
  fThread->Stop();
  fFinished = true;
  return !fThread->Failed();
}

std::exception_ptr ThreadStream::FatalException() const { return fThread->FatalException(); }

}  // namespace ondrix::stream
