// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bytes on one side of a codec. A buffer owns one block, allocated once at
// creation, and tracks which of its bytes are valid (Data, always inside
// Whole). The source side keeps its valid bytes at the start of the block and
// moves the ones the codec left over to the front; the destination side hands
// its valid bytes out from the front and takes new ones only when empty.
// Misuse raises LibraryError with an empty message. One thread at a time.

#include <cstdint>
#include <memory>

#include "stream/OwnedBlock.h"
#include "stream/Range.h"

namespace ondrix::convert {

class CodecBuffer {
 public:
  explicit CodecBuffer(std::int64_t Size);
  virtual ~CodecBuffer();
  CodecBuffer(const CodecBuffer&) = delete;
  CodecBuffer& operator=(const CodecBuffer&) = delete;

  // Count bytes arrived (source: written into FreeSpace; destination:
  // produced by the codec at the start of Whole).
  virtual void Fill(std::int64_t Count) = 0;
  // Count valid bytes left (source: used by the codec from the front;
  // destination: handed on from the front).
  virtual void Drain(std::int64_t Count) = 0;

  // The valid bytes.
  const stream::MemoryBlock& Data() const { return fData; }
  // The owned block.
  stream::MemoryBlock Whole() const;
  // The block after the valid bytes (all of Whole when none is valid).
  stream::MemoryBlock FreeSpace() const;
  // Raises when a non-empty Block lies outside Whole.
  void SetData(const stream::MemoryBlock& Block);

 private:
  stream::MemoryBlock fData;
  std::unique_ptr<stream::OwnedBlock> fMemory;
};

class CodecSourceBuffer final : public CodecBuffer {
 public:
  using CodecBuffer::CodecBuffer;

  // Raises on a count of 0 or less or one that passes the end of Whole.
  void Fill(std::int64_t Count) override;
  // Raises on a count of 0 or less or above the valid length.
  void Drain(std::int64_t Count) override;
};

class CodecDestinationBuffer final : public CodecBuffer {
 public:
  using CodecBuffer::CodecBuffer;

  // Ignored for a count below 1 or while valid bytes remain; raises when
  // Count exceeds the block.
  void Fill(std::int64_t Count) override;
  // Ignored for a count below 1 or above the valid length.
  void Drain(std::int64_t Count) override;
};

}  // namespace ondrix::convert
