// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/CodecStreamHeader.h"

#include <cstring>
#include <limits>

#include "stream/LibraryError.h"

namespace ondrix::convert {

namespace {

// Keeps one ACM header record and guards when its fields may change. The prepared bit that the
// codec sets in fdwStatus is the state the checks go by, so the class holds no flag of its own.
// While the bit is clear the buffers can be set; while it is set the results can be read and the
// source length may vary up to the saved one. Lengths set from outside go through ToRecordLength,
// which raises on a count that does not fit 32 bits.
std::uint32_t ToRecordLength(std::int64_t Count) {
  stream::CheckOrRaise(Count >= 0 && Count <= std::numeric_limits<std::uint32_t>::max());
  return static_cast<std::uint32_t>(Count);
}

}  // namespace

CodecStreamHeader::CodecStreamHeader() {
  // A zero status also makes the new header count as unprepared.
  std::memset(&fRecord, 0, sizeof fRecord);
  fRecord.cbStruct = sizeof fRecord;
}

bool CodecStreamHeader::IsPrepared() const { return (fRecord.fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED) != 0; }

void CodecStreamHeader::SetSource(const stream::MemoryBlock& Block) {
  stream::CheckNotEmpty(Block);
  stream::CheckOrRaise(!IsPrepared());
  // Converted before any field is written, so a length that raises leaves the record unchanged.
  const std::uint32_t length = ToRecordLength(Block.Length);
  fRecord.pbSrc = Block.Data();
  fRecord.cbSrcLength = length;
}

void CodecStreamHeader::SetDestination(const stream::MemoryBlock& Block) {
  stream::CheckNotEmpty(Block);
  stream::CheckOrRaise(!IsPrepared());
  const std::uint32_t length = ToRecordLength(Block.Length);
  fRecord.pbDst = Block.Data();
  fRecord.cbDstLength = length;
}

void CodecStreamHeader::SetSourceLength(std::int64_t Count) {
  // With 8192 saved at prepare, 3000 is accepted and 8193 raises.
  stream::CheckOrRaise(!(IsPrepared() && Count > fSavedSourceLength));
  fRecord.cbSrcLength = ToRecordLength(Count);
}

std::int64_t CodecStreamHeader::SourceLength() const { return fRecord.cbSrcLength; }

std::int64_t CodecStreamHeader::SourceUsed() const {
  stream::CheckOrRaise(IsPrepared());
  return fRecord.cbSrcLengthUsed;
}

std::int64_t CodecStreamHeader::DestinationUsed() const {
  stream::CheckOrRaise(IsPrepared());
  return fRecord.cbDstLengthUsed;
}

void CodecStreamHeader::SaveLengths() {
  stream::CheckOrRaise(IsPrepared());
  fSavedSourceLength = fRecord.cbSrcLength;
  fSavedDestinationLength = fRecord.cbDstLength;
}

void CodecStreamHeader::RestoreLengths() {
  stream::CheckOrRaise(IsPrepared());
  fRecord.cbSrcLength = static_cast<std::uint32_t>(fSavedSourceLength);
  fRecord.cbDstLength = static_cast<std::uint32_t>(fSavedDestinationLength);
}

}  // namespace ondrix::convert
