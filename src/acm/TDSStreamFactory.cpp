/*
 * Stacks streams into a chain, each new one becoming the top that the next is built on. AddLink
 * keeps the top's pointer and format up to date, and AddThreadStream depends on both: the format
 * turns milliseconds into a FIFO size, and the subclass's CreateThreadStream picks reading or
 * writing. Chain and Clear both leave the factory without a top link.
 */
#include "acm/TDSStreamFactory.h"

#include "stream/TDSCombinedStream.h"
#include "stream/TDSThreadStream.h"
#include "wave/TDSMMIOWaveStream.h"
#include "wave/TDSWaveFormat.h"
#include "wave/TDSWaveStreamFormat.h"

TDSStreamFactory::TDSStreamFactory(std::string FileName)
    : fLastFormat(TDSWaveFormat::CreateDefault()), fFileName(std::move(FileName))
{
}

TDSStreamFactory::TDSStreamFactory(TDSStream& FileStream)
    : fLastFormat(TDSWaveFormat::CreateDefault()), fFileStream(&FileStream)
{
}

TDSStreamFactory::~TDSStreamFactory()
{
    Clear();
}

void TDSStreamFactory::AddLink(std::unique_ptr<TDSStream> Stream)
{
    // Taken before the move empties Stream; the object itself stays put when the vector grows.
    fLast = Stream.get();
    fLinks.push_back(std::move(Stream));
    fLastFormat->Assign(fLast->GetFormat());
}

void TDSStreamFactory::Clear()
{
    fLast = nullptr;
    // Popped one by one because vector's clear promises no order, and an upper link may still use
    // the one below it while it is destroyed.
    while (!fLinks.empty())
        fLinks.pop_back();
}

std::unique_ptr<TDSStream> TDSStreamFactory::Chain()
{
    fLast = nullptr;
    if (fLinks.empty())
        return nullptr;
    if (fLinks.size() == 1) {
        std::unique_ptr<TDSStream> only = std::move(fLinks.front());
        // The move left a null entry behind; clearing it brings LinkCount back to 0.
        fLinks.clear();
        return only;
    }
    return std::make_unique<TDSCombinedStream>(std::move(fLinks));
}

std::unique_ptr<TDSMMIOWaveStream> TDSStreamFactory::OpenFileStream(std::string* Why)
{
    if (fFileStream)
        return TDSMMIOWaveStream::OpenReadStream(*fFileStream, Why);
    return TDSMMIOWaveStream::OpenRead(fFileName, Why);
}

std::unique_ptr<TDSMMIOWaveStream> TDSStreamFactory::CreateFileStream(const TDSWaveStreamFormat& Format,
                                                                      std::string* Why)
{
    if (fFileStream) {
        auto file = TDSMMIOWaveStream::OpenWriteStream(*fFileStream, Format);
        // This call takes no Why, so a general reason is filled in here.
        if (!file && Why)
            *Why = "the file could not be written";
        return file;
    }
    return TDSMMIOWaveStream::OpenWrite(fFileName, Format, Why);
}

void TDSStreamFactory::AddThreadStream(std::int64_t Milliseconds)
{
    if (!fLast)
        return;
    const std::int64_t size = fLastFormat->MillisecondsToBytes(Milliseconds);
    // The new stream works on the old top link; AddLink puts it last in the vector, so Clear
    // destroys it before the link it uses.
    if (std::unique_ptr<TDSStream> thread = CreateThreadStream(*fLast, size))
        AddLink(std::move(thread));
}

std::unique_ptr<TDSStream> TDSReadStreamFactory::CreateThreadStream(TDSStream& Stream, std::int64_t Size)
{
    return TDSThreadStream::CreateReader(Stream, Size);
}

std::unique_ptr<TDSStream> TDSWriteStreamFactory::CreateThreadStream(TDSStream& Stream, std::int64_t Size)
{
    return TDSThreadStream::CreateWriter(Stream, Size);
}
