// SPDX-License-Identifier: GPL-3.0-or-later
// An open multimedia file: buffered reads, writes and seeks over an I/O
// procedure that it owns. Small transfers (chunk headers, sizes) go through
// one buffer; transfers of a buffer's size or more go straight to the store.
// Written bytes reach the store at the latest when the file seeks elsewhere,
// reads, flushes or closes. Results as ByteStore: counts, positions, -1 on
// failure. Positions are 64-bit. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wave/ByteStore.h"

namespace ondrix::wave {

class BufferedFile {
 public:
  static constexpr std::int64_t BufferSize = 64 * 1024;

  explicit BufferedFile(std::unique_ptr<ByteStore> Proc);
  // Flushes and closes when Close was not called; failures go unreported.
  ~BufferedFile();
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;

  std::int64_t Read(void* Buffer, std::int64_t Count);
  std::int64_t Write(const void* Buffer, std::int64_t Count);
  // The new absolute position; -1 when the store refused or the target lies
  // before the start (the position is then unchanged).
  std::int64_t Seek(std::int64_t Offset, StoreOrigin Origin);
  std::int64_t Position() const { return fBufStart + fPos; }
  bool Flush();
  // Flushes and releases the store; false when either failed. Afterwards every
  // operation fails.
  bool Close();

 private:
  enum class Mode : std::uint8_t { Idle, Reading, Writing };

  bool PlaceStore(std::int64_t At);
  void DropReadBuffer();

  std::unique_ptr<ByteStore> fProc;
  std::vector<unsigned char> fBuffer;
  Mode fMode = Mode::Idle;
  std::int64_t fBufStart = 0;  // file offset of fBuffer[0]
  std::int64_t fFill = 0;      // bytes of the buffer that hold file data (read) or pending data (write)
  std::int64_t fPos = 0;       // current position inside the buffer; equals fFill while writing
  std::int64_t fStorePos = 0;  // where the store's own position is, -1 when unknown
};

}  // namespace ondrix::wave
