/*
 * Presents a TStream through the TDSStream interface. Position, read and write calls pass straight
 * through fTarget with their results unchanged, while a seek has its origin translated and its
 * resulting position reduced to yes or no. fTarget serves both borrowed and owned targets; fOwned
 * only decides whether the target is destroyed too.
 */
#include "stream/TDSByteStream.h"

#include "stream/EDSError.h"

namespace ondrix::stream {

TDSByteStream::TDSByteStream(TStream& Target) : fTarget(&Target) {}

TDSByteStream::TDSByteStream(std::unique_ptr<TStream> Target)
    : fOwned(std::move(Target)), fTarget(fOwned.get())
{
    DSCheck(fTarget != nullptr);
}

std::int64_t TDSByteStream::GetPosition()
{
    return fTarget->Position();
}

std::int64_t TDSByteStream::Read(const TDSMemBlock& Block)
{
    return fTarget->Read(Block.Data(), Block.Length);
}

std::int64_t TDSByteStream::Write(const TDSMemBlock& Block)
{
    return fTarget->Write(Block.Data(), Block.Length);
}

bool TDSByteStream::Seek(const TDSSeek& S)
{
    switch (S.Origin) {
    case dsFromBeginning:
        return fTarget->Seek(S.Offset, soBeginning) >= 0;
    case dsFromEnd:
        return fTarget->Seek(S.Offset, soEnd) >= 0;
    case dsFromCurrent:
        return fTarget->Seek(S.Offset, soCurrent) >= 0;
    }
    // An unknown Origin raises instead of returning false, which stands for a refused target.
    RaiseDSError();
}

}  // namespace ondrix::stream
