/*
 * Ties a heap block to an object's lifetime.
 */
#include "stream/TDSMemChunk.h"

namespace ondrix::stream {

TDSMemChunk::TDSMemChunk(TDSMemBlock Block) : fBlock(Block) {}

TDSMemChunk::~TDSMemChunk()
{
    FreeBlock(fBlock);
}

std::unique_ptr<TDSMemChunk> TDSMemChunk::Allocate(std::int64_t Size)
{
    TDSMemBlock block = AllocBlock(Size);
    // No chunk owns the block if make_unique throws, so it is freed here before the exception goes
    // on.
    try {
        return std::make_unique<TDSMemChunk>(block);
    } catch (...) {
        FreeBlock(block);
        throw;
    }
}

}  // namespace ondrix::stream
