#pragma once
// Owns one memory block from AllocBlock and frees it when destroyed. Users read
// fBlock's Data() and Size() directly.

#include <cstdint>
#include <memory>

#include "stream/TDSRange.h"

namespace ondrix::stream {

class TDSMemChunk {
public:
    // Takes over Block, which must come from AllocBlock.
    explicit TDSMemChunk(TDSMemBlock Block);
    ~TDSMemChunk();
    TDSMemChunk(const TDSMemChunk&) = delete;
    TDSMemChunk& operator=(const TDSMemChunk&) = delete;

    // A new chunk over AllocBlock(Size).
    static std::unique_ptr<TDSMemChunk> Allocate(std::int64_t Size);

    TDSMemBlock fBlock;
};

}  // namespace ondrix::stream
