/*
 * Collects stream links from the bottom up and hands them over as one stream. AddLink keeps the
 * last link and its format in step, and AddThreadStream relies on both to size and create the next
 * link. Chain gives the links to the caller; those still held are destroyed by Clear, which the
 * destructor also runs. The read and write factories differ only in the thread stream they create.
 */
#include "convert/TDSStreamFactory.h"

#include "stream/TDSCombinedStream.h"
#include "stream/TDSThreadStream.h"
#include "wave/TDSMMIOWaveStream.h"
#include "wave/TDSWaveFormat.h"
#include "wave/TDSWaveStreamFormat.h"

namespace ondrix::convert {

TDSStreamFactory::TDSStreamFactory(std::string FileName)
    : fLastFormat(wave::TDSWaveFormat::CreateDefault()), fFileName(std::move(FileName))
{
}

TDSStreamFactory::TDSStreamFactory(stream::TDSStream& FileStream)
    : fLastFormat(wave::TDSWaveFormat::CreateDefault()), fFileStream(&FileStream)
{
}

TDSStreamFactory::~TDSStreamFactory()
{
    Clear();
}

void TDSStreamFactory::AddLink(std::unique_ptr<stream::TDSStream> Stream)
{
    // Taken before the move below, which leaves Stream null.
    fLast = Stream.get();
    fLinks.push_back(std::move(Stream));
    fLastFormat->Assign(fLast->GetFormat());
}

void TDSStreamFactory::Clear()
{
    fLast = nullptr;
    // Destroys from the top down, because an upper link may still refer to the link it was created
    // on.
    while (!fLinks.empty())
        fLinks.pop_back();
}

std::unique_ptr<stream::TDSStream> TDSStreamFactory::Chain()
{
    fLast = nullptr;
    if (fLinks.empty())
        return nullptr;
    // A single link is returned as it is, without a combined stream around it.
    if (fLinks.size() == 1) {
        std::unique_ptr<stream::TDSStream> only = std::move(fLinks.front());
        fLinks.clear();
        return only;
    }
    return std::make_unique<stream::TDSCombinedStream>(std::move(fLinks));
}

std::unique_ptr<wave::TDSMMIOWaveStream> TDSStreamFactory::OpenFileStream(std::string* Why)
{
    if (fFileStream)
        return wave::TDSMMIOWaveStream::OpenReadStream(*fFileStream, Why);
    return wave::TDSMMIOWaveStream::OpenRead(fFileName, Why);
}

std::unique_ptr<wave::TDSMMIOWaveStream> TDSStreamFactory::CreateFileStream(const wave::TDSWaveStreamFormat& Format,
                                                                      std::string* Why)
{
    if (fFileStream) {
        // This call takes no Why, so the failure text is set here.
        auto file = wave::TDSMMIOWaveStream::OpenWriteStream(*fFileStream, Format);
        if (!file && Why)
            *Why = "the file could not be written";
        return file;
    }
    return wave::TDSMMIOWaveStream::OpenWrite(fFileName, Format, Why);
}

void TDSStreamFactory::AddThreadStream(std::int64_t Milliseconds)
{
    if (!fLast)
        return;
    // The buffer is sized by the top link's format: 500 ms of 16-bit stereo at 44100 Hz is 88200
    // bytes.
    const std::int64_t size = fLastFormat->MillisecondsToBytes(Milliseconds);
    if (std::unique_ptr<stream::TDSStream> thread = CreateThreadStream(*fLast, size))
        AddLink(std::move(thread));
}

std::unique_ptr<stream::TDSStream> TDSReadStreamFactory::CreateThreadStream(stream::TDSStream& Stream, std::int64_t Size)
{
    return stream::TDSThreadStream::CreateReader(Stream, Size);
}

std::unique_ptr<stream::TDSStream> TDSWriteStreamFactory::CreateThreadStream(stream::TDSStream& Stream, std::int64_t Size)
{
    return stream::TDSThreadStream::CreateWriter(Stream, Size);
}

}  // namespace ondrix::convert
