// SPDX-License-Identifier: GPL-3.0-or-later
#include "wave/BufferedFile.h"

#include <algorithm>
#include <cstring>

namespace ondrix::wave {

BufferedFile::BufferedFile(std::unique_ptr<ByteStore> Proc) : fProc(std::move(Proc)) {}

BufferedFile::~BufferedFile() { Close(); }

// fStorePos lets sequential transfers skip the seek. A failed seek leaves it at -1, which matches
// no valid target, so the next call seeks again.
bool BufferedFile::PlaceStore(std::int64_t At) {
  if (fStorePos == At) return true;
  if (fProc->Seek(At, StoreOrigin::Set) != At) {
    fStorePos = -1;
    return false;
  }
  fStorePos = At;
  return true;
}

void BufferedFile::DropReadBuffer() {
  if (fMode != Mode::Reading) return;
  // Folding fPos into fBufStart keeps Position() unchanged: start 1000 with fPos 24 becomes start
  // 1024 with fPos 0. The store itself still stands after the block it read, which fStorePos
  // remembers.
  fBufStart += fPos;
  fPos = fFill = 0;
  fMode = Mode::Idle;
}

bool BufferedFile::Flush() {
  if (!fProc) return false;
  if (fMode != Mode::Writing) return true;
  const std::int64_t Pending = fFill;
  // The buffer counts as empty before the store is touched, so a failed flush is not tried again
  // and Position() falls back to fBufStart.
  fMode = Mode::Idle;
  fPos = fFill = 0;
  if (Pending == 0) return true;
  if (!PlaceStore(fBufStart)) return false;
  const std::int64_t Written = fProc->Write(fBuffer.data(), Pending);
  if (Written != Pending) {
    // After a short or failed write the store's position is not known, so the next PlaceStore has
    // to seek.
    fStorePos = -1;
    return false;
  }
  fBufStart += Pending;
  fStorePos = fBufStart;
  return true;
}

std::int64_t BufferedFile::Read(void* Buffer, std::int64_t Count) {
  if (!fProc || Count < 0) return -1;
  if (fMode == Mode::Writing && !Flush()) return -1;
  auto* Out = static_cast<unsigned char*>(Buffer);
  std::int64_t Done = 0;
  while (Done < Count) {
    if (fMode == Mode::Reading && fPos < fFill) {
      const std::int64_t n = std::min(Count - Done, fFill - fPos);
      std::memcpy(Out + Done, fBuffer.data() + fPos, static_cast<size_t>(n));
      fPos += n;
      Done += n;
      continue;
    }
    DropReadBuffer();
    if (!PlaceStore(fBufStart)) return -1;
    // A large remainder skips the buffer. With 10000 bytes buffered, a read of 100000 copies those
    // first, then asks the store for 90000 directly, as that is at least 65536.
    if (Count - Done >= BufferSize) {
      const std::int64_t n = fProc->Read(Out + Done, Count - Done);
      if (n < 0 || n > Count - Done) {
        fStorePos = -1;
        return -1;
      }
      fBufStart += n;
      fStorePos = fBufStart;
      Done += n;
      if (n == 0) break;
      continue;
    }
    fBuffer.resize(BufferSize);
    const std::int64_t n = fProc->Read(fBuffer.data(), BufferSize);
    if (n < 0 || n > BufferSize) {
      fStorePos = -1;
      return -1;
    }
    fStorePos = fBufStart + n;
    if (n == 0) break;
    fMode = Mode::Reading;
    fFill = n;
    fPos = 0;
  }
  return Done;
}

std::int64_t BufferedFile::Write(const void* Buffer, std::int64_t Count) {
  if (!fProc || Count < 0) return -1;
  DropReadBuffer();
  fMode = Mode::Writing;
  const auto* In = static_cast<const unsigned char*>(Buffer);
  if (Count >= BufferSize) {
    // Small writes still pending go out first, so that the bytes reach the store in order and
    // fBufStart stands where this block begins.
    if (!Flush()) return -1;
    fMode = Mode::Writing;
    if (!PlaceStore(fBufStart)) return -1;
    if (fProc->Write(In, Count) != Count) {
      fStorePos = -1;
      return -1;
    }
    fBufStart += Count;
    fStorePos = fBufStart;
    return Count;
  }
  fBuffer.resize(BufferSize);
  std::int64_t Done = 0;
  while (Done < Count) {
    const std::int64_t n = std::min(Count - Done, BufferSize - fFill);
    std::memcpy(fBuffer.data() + fFill, In + Done, static_cast<size_t>(n));
    fFill += n;
    fPos = fFill;
    Done += n;
    // A full buffer is flushed at once, so each round starts with room for at least one byte and
    // the loop advances.
    if (fFill == BufferSize) {
      if (!Flush()) return -1;
      fMode = Mode::Writing;
    }
  }
  return Count;
}

std::int64_t BufferedFile::Seek(std::int64_t Offset, StoreOrigin Origin) {
  if (!fProc) return -1;
  std::int64_t Target = 0;
  switch (Origin) {
    case StoreOrigin::Set:
      Target = Offset;
      break;
    case StoreOrigin::Current:
      Target = Position() + Offset;
      break;
    case StoreOrigin::End: {
      // Pending bytes may lengthen the file, so they must reach the store before its end is asked
      // for.
      if (!Flush()) return -1;
      DropReadBuffer();
      const std::int64_t End = fProc->Seek(0, StoreOrigin::End);
      fStorePos = End;
      if (End < 0) return -1;
      Target = End + Offset;
      break;
    }
    default:
      return -1;
  }
  if (Target < 0) return -1;
  if (Target == Position()) return Target;
  // The end of the buffered block counts as inside: with start 4096 and 100 bytes, 4196 only sets
  // fPos to 100, and the next Read refills from there.
  if (fMode == Mode::Reading && Target >= fBufStart && Target <= fBufStart + fFill) {
    fPos = Target - fBufStart;
    return Target;
  }
  if (!Flush()) return -1;
  DropReadBuffer();
  // fBufStart moves only after the store has accepted the target.
  if (!PlaceStore(Target)) return -1;
  fBufStart = Target;
  return Target;
}

bool BufferedFile::Close() {
  if (!fProc) return false;
  const bool Flushed = Flush();
  // The store is closed even when the flush failed. Resetting fProc then makes the destructor's
  // own Close do nothing.
  const bool Closed = fProc->Close();
  fProc.reset();
  fMode = Mode::Idle;
  fPos = fFill = 0;
  return Flushed && Closed;
}

}  // namespace ondrix::wave
