// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/Fifo.h"

#include <algorithm>
#include <mutex>

#include "stream/LibraryError.h"
#include "stream/Memory.h"
#include "stream/Stream.h"

namespace ondrix::stream {

Fifo::Fifo(std::int64_t Size)
    : fBuffer(AllocBlock(std::max(Size, MinCapacity))),
      fFree(MakeRing(fBuffer, fBuffer)),
      fData(MakeRing(fBuffer, MakeBlock(fBuffer.Data(), 0))) {}

Fifo::~Fifo() { FreeBlock(fBuffer); }

std::string Fifo::ClassName() const { return "TDSFIFO"; }

RingRegion Fifo::GetFreeRing() {
  std::lock_guard<ReentrantLock> hold(fLock);
  return fFree;
}

RingRegion Fifo::GetDataRing() {
  std::lock_guard<ReentrantLock> hold(fLock);
  return fData;
}

// The end of data stands first: once signalled it wins over free space.
bool Fifo::WaitForSpace() { return &Event::WaitForAny({&fEndOfData, &fSpaceAvailable}) == &fSpaceAvailable; }

// Data stands first: bytes stored before the end are always delivered.
bool Fifo::WaitForData() { return &Event::WaitForAny({&fDataAvailable, &fEndOfData}) == &fDataAvailable; }

bool Fifo::CanPut() { return RangeNotEmpty(GetFreeRing().Region) || WaitForSpace(); }

bool Fifo::CanGet() { return RangeNotEmpty(GetDataRing().Region) || WaitForData(); }

void Fifo::Produced(std::int64_t N) {
  std::lock_guard<ReentrantLock> hold(fLock);
  if (N <= 0) {
    fEndOfData.Signal();
    return;
  }
  RingExtendTail(fData, N);
  RingDropHead(fFree, N);
  fSpaceAvailable.Reset();
  fDataAvailable.Signal();
}

void Fifo::Consumed(std::int64_t N) {
  if (N == 0) RaiseLibraryError(ClassName() + ".Consumed(0)");
  std::lock_guard<ReentrantLock> hold(fLock);
  RingExtendTail(fFree, N);
  RingDropHead(fData, N);
  fDataAvailable.Reset();
  fSpaceAvailable.Signal();
}

void Fifo::SignalEndOfData() { fEndOfData.Signal(); }

namespace {

// One transfer into or out of a linear piece of the buffer: at most MaxCount
// bytes, -1 counting as 0. A transfer that claims more than it was offered has
// broken its contract and would corrupt the regions.
template <class Transfer>
std::int64_t TransferPiece(const MemoryBlock& Piece, std::int64_t MaxCount, Transfer& Move) {
  if (!RangeNotEmpty(Piece) || MaxCount <= 0) return 0;
  const std::int64_t wanted = std::min(Piece.Length, MaxCount);
  const std::int64_t moved = Move(MakeBlock(Piece.Data(), wanted));
  CheckOrRaise(moved <= wanted);
  return std::max<std::int64_t>(moved, 0);
}

// Moves at most MaxCount bytes into or out of a region, from its start: the
// second piece only once the first was done entirely, so the bytes moved are
// always one run.
template <class Transfer>
std::int64_t TransferRegion(const RingRegion& Ring, std::int64_t MaxCount, Transfer Move) {
  MemoryBlock first, second;
  RingSplit(Ring, first, second);
  const std::int64_t n1 = TransferPiece(first, MaxCount, Move);
  const std::int64_t n2 = n1 == first.Length ? TransferPiece(second, MaxCount - n1, Move) : 0;
  return n1 + n2;
}

}  // namespace

std::int64_t Fifo::Put(const MemoryBlock& Block) {
  if (!CanPut()) return 0;
  std::int64_t done = 0;
  const std::int64_t n = TransferRegion(GetFreeRing(), Block.Length, [&](const MemoryBlock& Piece) {
    Memory::Copy(Block.Data() + done, Piece.Data(), Piece.Length);
    done += Piece.Length;
    return Piece.Length;
  });
  Produced(n);
  return n;
}

std::int64_t Fifo::Get(const MemoryBlock& Block) {
  if (!CanGet()) return 0;
  std::int64_t done = 0;
  const std::int64_t n = TransferRegion(GetDataRing(), Block.Length, [&](const MemoryBlock& Piece) {
    Memory::Copy(Piece.Data(), Block.Data() + done, Piece.Length);
    done += Piece.Length;
    return Piece.Length;
  });
  Consumed(n);
  return n;
}

std::int64_t Fifo::PutFromStream(Stream& stream, std::int64_t MaxCount) {
  if (!CanPut()) return 0;
  const std::int64_t n =
      TransferRegion(GetFreeRing(), MaxCount, [&stream](const MemoryBlock& Piece) { return stream.Read(Piece); });
  Produced(n);
  return n;
}

std::int64_t Fifo::GetToStream(Stream& stream, std::int64_t MaxCount) {
  if (!CanGet()) return 0;
  const std::int64_t n =
      TransferRegion(GetDataRing(), MaxCount, [&stream](const MemoryBlock& Piece) { return stream.Write(Piece); });
  Consumed(n);
  return n;
}

}  // namespace ondrix::stream
