#include "stream/TDSFIFO.h"

#include <algorithm>
#include <mutex>

#include "stream/EDSError.h"
#include "stream/HDSMemory.h"
#include "stream/TDSStream.h"

namespace ondrix::stream {

TDSFIFO::TDSFIFO(std::int64_t Size)
    : fBuffer(AllocBlock(std::max(Size, MinCapacity))),
      fFree(MakeRing(fBuffer, fBuffer)),
      fData(MakeRing(fBuffer, MakeBlock(fBuffer.Data(), 0)))
{
}

TDSFIFO::~TDSFIFO()
{
    FreeBlock(fBuffer);
}

std::string TDSFIFO::ClassName() const
{
    return "TDSFIFO";
}

TDSRing TDSFIFO::GetFreeRing()
{
    std::lock_guard<TDSCriticalSection> hold(fLock);
    return fFree;
}

TDSRing TDSFIFO::GetDataRing()
{
    std::lock_guard<TDSCriticalSection> hold(fLock);
    return fData;
}

// The end of data stands first: once signalled it wins over free space.
bool TDSFIFO::WaitForSpace()
{
    return &TDSEvent::WaitForAny({&fEndOfData, &fSpaceAvailable}) == &fSpaceAvailable;
}

// Data stands first: bytes stored before the end are always delivered.
bool TDSFIFO::WaitForData()
{
    return &TDSEvent::WaitForAny({&fDataAvailable, &fEndOfData}) == &fDataAvailable;
}

bool TDSFIFO::CanPut()
{
    return RangeNotEmpty(GetFreeRing().Region) || WaitForSpace();
}

bool TDSFIFO::CanGet()
{
    return RangeNotEmpty(GetDataRing().Region) || WaitForData();
}

void TDSFIFO::Produced(std::int64_t N)
{
    std::lock_guard<TDSCriticalSection> hold(fLock);
    if (N <= 0) {
        fEndOfData.Signal();
        return;
    }
    RingExtendTail(fData, N);
    RingDropHead(fFree, N);
    fSpaceAvailable.Reset();
    fDataAvailable.Signal();
}

void TDSFIFO::Consumed(std::int64_t N)
{
    if (N == 0)
        RaiseDSError(ClassName() + ".Consumed(0)");
    std::lock_guard<TDSCriticalSection> hold(fLock);
    RingExtendTail(fFree, N);
    RingDropHead(fData, N);
    fDataAvailable.Reset();
    fSpaceAvailable.Signal();
}

void TDSFIFO::SignalEndOfData()
{
    fEndOfData.Signal();
}

namespace {

// One transfer into or out of a linear piece of the buffer: at most MaxCount
// bytes, -1 counting as 0. A transfer that claims more than it was offered has
// broken its contract and would corrupt the regions.
template <class Transfer>
std::int64_t TransferPiece(const TDSMemBlock& Piece, std::int64_t MaxCount, Transfer& Move)
{
    if (!RangeNotEmpty(Piece) || MaxCount <= 0)
        return 0;
    const std::int64_t wanted = std::min(Piece.Length, MaxCount);
    const std::int64_t moved = Move(MakeBlock(Piece.Data(), wanted));
    DSCheck(moved <= wanted);
    return std::max<std::int64_t>(moved, 0);
}

// Moves at most MaxCount bytes into or out of a region, from its start: the
// second piece only once the first was done entirely, so the bytes moved are
// always one run.
template <class Transfer>
std::int64_t TransferRegion(const TDSRing& Ring, std::int64_t MaxCount, Transfer Move)
{
    TDSMemBlock first, second;
    RingSplit(Ring, first, second);
    const std::int64_t n1 = TransferPiece(first, MaxCount, Move);
    const std::int64_t n2 = n1 == first.Length ? TransferPiece(second, MaxCount - n1, Move) : 0;
    return n1 + n2;
}

} // namespace

std::int64_t TDSFIFO::Put(const TDSMemBlock& Block)
{
    if (!CanPut())
        return 0;
    std::int64_t done = 0;
    const std::int64_t n = TransferRegion(GetFreeRing(), Block.Length, [&](const TDSMemBlock& Piece) {
        HDSMemory::Copy(Block.Data() + done, Piece.Data(), Piece.Length);
        done += Piece.Length;
        return Piece.Length;
    });
    Produced(n);
    return n;
}

std::int64_t TDSFIFO::Get(const TDSMemBlock& Block)
{
    if (!CanGet())
        return 0;
    std::int64_t done = 0;
    const std::int64_t n = TransferRegion(GetDataRing(), Block.Length, [&](const TDSMemBlock& Piece) {
        HDSMemory::Copy(Piece.Data(), Block.Data() + done, Piece.Length);
        done += Piece.Length;
        return Piece.Length;
    });
    Consumed(n);
    return n;
}

std::int64_t TDSFIFO::PutFromStream(TDSStream& Stream, std::int64_t MaxCount)
{
    if (!CanPut())
        return 0;
    const std::int64_t n =
        TransferRegion(GetFreeRing(), MaxCount, [&Stream](const TDSMemBlock& Piece) { return Stream.Read(Piece); });
    Produced(n);
    return n;
}

std::int64_t TDSFIFO::GetToStream(TDSStream& Stream, std::int64_t MaxCount)
{
    if (!CanGet())
        return 0;
    const std::int64_t n =
        TransferRegion(GetDataRing(), MaxCount, [&Stream](const TDSMemBlock& Piece) { return Stream.Write(Piece); });
    Consumed(n);
    return n;
}

}  // namespace ondrix::stream
