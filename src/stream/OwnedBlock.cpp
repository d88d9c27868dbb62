// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/OwnedBlock.h"

namespace ondrix::stream {

OwnedBlock::OwnedBlock(MemoryBlock Block) : fBlock(Block) {}

OwnedBlock::~OwnedBlock() { FreeBlock(fBlock); }

std::unique_ptr<OwnedBlock> OwnedBlock::Allocate(std::int64_t Size) {
  MemoryBlock block = AllocBlock(Size);
  // make_unique can throw once the heap area exists, and nothing would own it then, so it is freed
  // before the exception passes on.
  try {
    return std::make_unique<OwnedBlock>(block);
  } catch (...) {
    FreeBlock(block);
    throw;
  }
}

}  // namespace ondrix::stream
