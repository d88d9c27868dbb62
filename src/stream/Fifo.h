// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A byte queue over one circular buffer between exactly one producer thread
// (Put, PutFromStream) and one consumer thread (Get, GetToStream). The bytes
// move outside the lock, straight between the buffer and the caller's memory
// or stream, in at most two pieces; the lock guards only the two ring regions
// (free space and stored bytes) and the event changes that go with them.
//
// A producer waits while the FIFO is full, a consumer while it is empty. Once
// the end of data is signalled (a Put of nothing, a stream that delivers
// nothing, or SignalEndOfData from outside) nobody waits any more: a transfer
// that would have to wait answers 0 at once, but stored bytes are still
// delivered and free space is still filled. Destroy the FIFO only after its
// producer and consumer have stopped.

#include <cstdint>
#include <string>

#include "stream/Event.h"
#include "stream/Range.h"
#include "stream/ReentrantLock.h"
#include "stream/RingRegion.h"

namespace ondrix::stream {

class Stream;

class Fifo {
 public:
  // The capacity is Size, or 1024 when Size is smaller.
  explicit Fifo(std::int64_t Size);
  virtual ~Fifo();
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;

  static constexpr std::int64_t MinCapacity = 1024;
  std::int64_t Capacity() const { return fBuffer.Length; }

  // Producer: stores up to Block.Length bytes and returns the count. An
  // empty block stores nothing and signals the end of data.
  std::int64_t Put(const MemoryBlock& Block);
  // Consumer: takes up to Block.Length bytes and returns the count. An empty
  // block on a FIFO that holds bytes raises "<class>.Consumed(0)".
  std::int64_t Get(const MemoryBlock& Block);
  // Producer: stores at most MaxCount bytes read from Stream. A stream that
  // delivers nothing (0 or -1) signals the end of data.
  std::int64_t PutFromStream(Stream& stream, std::int64_t MaxCount);
  // Consumer: writes at most MaxCount stored bytes to Stream. A stream that
  // takes nothing raises "<class>.Consumed(0)" and leaves the FIFO as it was.
  std::int64_t GetToStream(Stream& stream, std::int64_t MaxCount);

  // No more bytes will come, or the FIFO is shutting down. Any thread.
  void SignalEndOfData();

  // Copies of the two regions, taken under the lock.
  RingRegion GetFreeRing();
  RingRegion GetDataRing();

  // "TDSFIFO", for the message of Consumed(0).
  std::string ClassName() const;

 private:
  bool CanPut();
  bool CanGet();
  bool WaitForSpace();
  bool WaitForData();
  void Produced(std::int64_t N);
  void Consumed(std::int64_t N);

  MemoryBlock fBuffer;
  ReentrantLock fLock;
  RingRegion fFree;
  RingRegion fData;
  Event fEndOfData{EventMode::ManualReset};
  Event fDataAvailable{EventMode::AutoReset};
  Event fSpaceAvailable{EventMode::AutoReset};
};

}  // namespace ondrix::stream
