/*
 * Tracks which bytes of one fixed memory block are valid. The source buffer gathers input and
 * keeps its data at the block's start, while the destination buffer takes one result at a time and
 * gives it out from the front.
 */
#include "acm/TDSACMStreamBuffer.h"

#include "stream/EDSError.h"
#include "stream/HDSMemory.h"

TDSACMStreamBuffer::TDSACMStreamBuffer(std::int64_t Size)
    : fData(EmptyRange()), fMemory(TDSMemChunk::Allocate(Size))
{
}

TDSACMStreamBuffer::~TDSACMStreamBuffer() = default;

TDSMemBlock TDSACMStreamBuffer::Whole() const
{
    return fMemory->fBlock;
}

TDSMemBlock TDSACMStreamBuffer::FreeSpace() const
{
    // With nothing valid the whole memory is free, wherever the empty range points.
    if (!RangeNotEmpty(fData))
        return Whole();
    return BlockFromBounds(BlockEnd(fData), BlockEnd(Whole()));
}

void TDSACMStreamBuffer::SetData(const TDSMemBlock& Block)
{
    DSCheck(!RangeNotEmpty(Block) || RangeContains(Whole(), Block));
    fData = Block;
}

void TDSACMStreamSourceBuffer::Fill(std::int64_t Count)
{
    DSCheck(Count > 0);
    SetData(MakeBlock(Whole().Data(), Data().Length + Count));
}

void TDSACMStreamSourceBuffer::Drain(std::int64_t Count)
{
    const TDSMemBlock valid = Data();
    DSCheck(Count > 0 && Count <= valid.Length);
    const std::int64_t left = valid.Length - Count;
    // The two ranges can overlap: draining 3 of 10 bytes moves 7 down by 3.
    if (left > 0)
        HDSMemory::Move(valid.Data() + Count, valid.Data(), left);
    SetData(MakeBlock(valid.Data(), left));
}

void TDSACMStreamDestinationBuffer::Fill(std::int64_t Count)
{
    // New output is ignored while old bytes remain, so they are never overwritten.
    if (Count <= 0 || RangeNotEmpty(Data()))
        return;
    DSCheck(Count <= Whole().Length);
    SetData(MakeBlock(Whole().Data(), Count));
}

void TDSACMStreamDestinationBuffer::Drain(std::int64_t Count)
{
    TDSMemBlock valid = Data();
    if (Count < 1 || Count > valid.Length)
        return;
    RangeSkip(valid, Count);
    SetData(valid);
}
