/*
 * Supplies the answers of a stream that can do nothing, and derives GetSize from GetPosition and
 * Seek, so a subclass with a working pair gets its size from them.
 */
#include "stream/TDSStream.h"

#include "stream/EDSError.h"
#include "stream/TStreamStream.h"

namespace ondrix::stream {

TDSStream::TDSStream() = default;

TDSStream::~TDSStream() = default;

std::int64_t TDSStream::GetPosition()
{
    return -1;
}

TDSFormat* TDSStream::GetFormat()
{
    return nullptr;
}

void TDSStream::SetFormat(const TDSFormat*)
{
    RaiseDSError(ClassName() + "Can't set a format in TDSStream");
}

std::int64_t TDSStream::Read(const TDSMemBlock&)
{
    return -1;
}

std::int64_t TDSStream::Write(const TDSMemBlock&)
{
    return -1;
}

bool TDSStream::Seek(const TDSSeek&)
{
    return false;
}

std::int64_t TDSStream::GetSize()
{
    const std::int64_t position = GetPosition();
    if (position == -1)
        return -1;
    if (!Seek(SeekFromEnd(0))) {
        // The failed seek may still have moved the position, so the old one is requested again.
        Seek(SeekFromBeginning(position));
        return -1;
    }
    const std::int64_t size = GetPosition();
    // The size counts only if the return succeeds: at 10 of 50 bytes, it seeks to 50, goes back to
    // 10 and answers 50.
    return Seek(SeekFromBeginning(position)) ? size : -1;
}

TStream& TDSStream::AsStream()
{
    if (!fAdapter)
        fAdapter = std::make_unique<TStreamStream>(*this);
    return *fAdapter;
}

}  // namespace ondrix::stream
