// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Owns one memory block from AllocBlock and frees it when destroyed. Users read
// fBlock's Data() and Size() directly.

#include <cstdint>
#include <memory>

#include "stream/Range.h"

namespace ondrix::stream {

class OwnedBlock {
 public:
  // Takes over Block, which must come from AllocBlock.
  explicit OwnedBlock(MemoryBlock Block);
  ~OwnedBlock();
  OwnedBlock(const OwnedBlock&) = delete;
  OwnedBlock& operator=(const OwnedBlock&) = delete;

  // A new chunk over AllocBlock(Size).
  static std::unique_ptr<OwnedBlock> Allocate(std::int64_t Size);

  MemoryBlock fBlock;
};

}  // namespace ondrix::stream
