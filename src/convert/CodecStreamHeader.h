// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stream header that describes a conversion's two buffers to the codec.
// The buffers belong to whoever set them; the header only points at them.
// Life: set source and destination (only while unprepared), prepare (which
// saves both lengths), set the valid source length before each conversion
// (never above the saved one), convert, restore the lengths, unprepare.
// Misuse raises LibraryError with an empty message. Destroy it only unprepared:
// its owner unprepares it first (the codec keeps bookkeeping in it while it
// is prepared). One thread at a time.

#include <cstdint>

#include "codecs/ACM.h"
#include "stream/Range.h"

namespace ondrix::convert {

class CodecStreamHeader {
 public:
  CodecStreamHeader();
  CodecStreamHeader(const CodecStreamHeader&) = delete;
  CodecStreamHeader& operator=(const CodecStreamHeader&) = delete;

  bool IsPrepared() const;

  // Raise on an empty block or a prepared header.
  void SetSource(const stream::MemoryBlock& Block);
  void SetDestination(const stream::MemoryBlock& Block);

  // The valid source bytes for the next conversion; raises when prepared and
  // Count exceeds the length saved at prepare, or when Count is negative.
  void SetSourceLength(std::int64_t Count);
  std::int64_t SourceLength() const;

  // What the last conversion used and produced; raise unless prepared.
  std::int64_t SourceUsed() const;
  std::int64_t DestinationUsed() const;

  // After preparing / before unpreparing; both raise unless prepared.
  void SaveLengths();
  void RestoreLengths();

  // The record handed to the codec calls.
  ACMSTREAMHEADER& Record() { return fRecord; }

 private:
  ACMSTREAMHEADER fRecord;
  std::int64_t fSavedSourceLength = 0;
  std::int64_t fSavedDestinationLength = 0;
};

}  // namespace ondrix::convert
