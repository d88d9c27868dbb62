/*
 * Translates general-purpose stream calls into the library's memory blocks and seek requests,
 * holding no position or buffer of its own.
 */
#include "stream/TStreamStream.h"

#include "stream/EDSError.h"
#include "stream/TDSStream.h"

namespace ondrix::stream {

TStreamStream::TStreamStream(TDSStream& Target) : fTarget(Target) {}

std::int64_t TStreamStream::Read(void* Buffer, std::int64_t Count)
{
    return fTarget.Read(MakeBlock(Buffer, Count));
}

std::int64_t TStreamStream::Write(const void* Buffer, std::int64_t Count)
{
    return fTarget.Write(MakeBlock(Buffer, Count));
}

std::int64_t TStreamStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    TDSSeek request;
    // Matched by name, because the two enums number the end and the current position the other way
    // round; a cast would swap them.
    switch (Origin) {
    case soBeginning:
        request = SeekFromBeginning(Offset);
        break;
    case soCurrent:
        request = SeekFromCurrent(Offset);
        break;
    case soEnd:
        request = SeekFromEnd(Offset);
        break;
    default:
        // Raises, so an unknown origin never becomes a seek to the default beginning.
        RaiseDSError();
    }
    return fTarget.Seek(request) ? fTarget.GetPosition() : -1;
}

}  // namespace ondrix::stream
