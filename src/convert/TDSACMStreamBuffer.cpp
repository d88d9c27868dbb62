/*
 * Keeps one range of valid bytes inside an owned block, and the Fill and Drain of both kinds
 * change it only through SetData, where the bounds check sits. FreeSpace is worked out from that
 * range on each call. The source kind compacts after a drain so that its free space stays one run
 * at the end, while the destination kind just advances its start.
 */
#include "convert/TDSACMStreamBuffer.h"

#include "stream/EDSError.h"
#include "stream/HDSMemory.h"

namespace ondrix::convert {

TDSACMStreamBuffer::TDSACMStreamBuffer(std::int64_t Size)
    : fData(stream::EmptyRange()), fMemory(stream::TDSMemChunk::Allocate(Size))
{
}

TDSACMStreamBuffer::~TDSACMStreamBuffer() = default;

stream::TDSMemBlock TDSACMStreamBuffer::Whole() const
{
    return fMemory->fBlock;
}

stream::TDSMemBlock TDSACMStreamBuffer::FreeSpace() const
{
    if (!stream::RangeNotEmpty(fData))
        return Whole();
    return stream::BlockFromBounds(stream::BlockEnd(fData), stream::BlockEnd(Whole()));
}

void TDSACMStreamBuffer::SetData(const stream::TDSMemBlock& Block)
{
    stream::DSCheck(!stream::RangeNotEmpty(Block) || stream::RangeContains(Whole(), Block));
    fData = Block;
}

void TDSACMStreamSourceBuffer::Fill(std::int64_t Count)
{
    stream::DSCheck(Count > 0);
    // SetData catches an overflow: with 60 valid bytes in a block of 100, a Count of 50 gives 110
    // and raises.
    SetData(stream::MakeBlock(Whole().Data(), Data().Length + Count));
}

void TDSACMStreamSourceBuffer::Drain(std::int64_t Count)
{
    const stream::TDSMemBlock valid = Data();
    stream::DSCheck(Count > 0 && Count <= valid.Length);
    const std::int64_t left = valid.Length - Count;
    if (left > 0)
        stream::HDSMemory::Move(valid.Data() + Count, valid.Data(), left);
    SetData(stream::MakeBlock(valid.Data(), left));
}

void TDSACMStreamDestinationBuffer::Fill(std::int64_t Count)
{
    if (Count <= 0 || stream::RangeNotEmpty(Data()))
        return;
    stream::DSCheck(Count <= Whole().Length);
    SetData(stream::MakeBlock(Whole().Data(), Count));
}

void TDSACMStreamDestinationBuffer::Drain(std::int64_t Count)
{
    stream::TDSMemBlock valid = Data();
    if (Count < 1 || Count > valid.Length)
        return;
    stream::RangeSkip(valid, Count);
    SetData(valid);
}

}  // namespace ondrix::convert
