// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/CodecBuffer.h"

#include "stream/LibraryError.h"
#include "stream/Memory.h"

namespace ondrix::convert {

// Tracks which bytes of one fixed block are valid while a codec uses or produces them. Fill and
// Drain on either side work out a new valid range and store it through SetData, which checks it
// against the block. The source side compacts, so its free space is one run at the end; the
// destination side only moves its start forward.
CodecBuffer::CodecBuffer(std::int64_t Size)
    : fData(stream::EmptyRange()), fMemory(stream::OwnedBlock::Allocate(Size)) {}

CodecBuffer::~CodecBuffer() = default;

stream::MemoryBlock CodecBuffer::Whole() const { return fMemory->fBlock; }

stream::MemoryBlock CodecBuffer::FreeSpace() const {
  if (!stream::RangeNotEmpty(fData)) return Whole();
  return stream::BlockFromBounds(stream::BlockEnd(fData), stream::BlockEnd(Whole()));
}

void CodecBuffer::SetData(const stream::MemoryBlock& Block) {
  // An empty range passes wherever it lies, so a buffer can be drained to nothing.
  stream::CheckOrRaise(!stream::RangeNotEmpty(Block) || stream::RangeContains(Whole(), Block));
  fData = Block;
}

void CodecSourceBuffer::Fill(std::int64_t Count) {
  stream::CheckOrRaise(Count > 0);
  SetData(stream::MakeBlock(Whole().Data(), Data().Length + Count));
}

void CodecSourceBuffer::Drain(std::int64_t Count) {
  const stream::MemoryBlock valid = Data();
  stream::CheckOrRaise(Count > 0 && Count <= valid.Length);
  const std::int64_t left = valid.Length - Count;
  // With 1000 valid bytes and 960 used, the last 40 move to the front.
  if (left > 0) stream::Memory::Move(valid.Data() + Count, valid.Data(), left);
  SetData(stream::MakeBlock(valid.Data(), left));
}

void CodecDestinationBuffer::Fill(std::int64_t Count) {
  if (Count <= 0 || stream::RangeNotEmpty(Data())) return;
  stream::CheckOrRaise(Count <= Whole().Length);
  SetData(stream::MakeBlock(Whole().Data(), Count));
}

void CodecDestinationBuffer::Drain(std::int64_t Count) {
  stream::MemoryBlock valid = Data();
  if (Count < 1 || Count > valid.Length) return;
  stream::RangeSkip(valid, Count);
  SetData(valid);
}

}  // namespace ondrix::convert
