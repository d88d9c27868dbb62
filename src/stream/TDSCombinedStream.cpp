/*
 * Makes a list of stacked streams behave as one by forwarding each operation to the last link. The
 * constructor takes over the links and caches the last one in fLast, which the forwarding methods
 * use without a test, so it must stay non-null until destruction.
 */
#include "stream/TDSCombinedStream.h"

#include "stream/EDSError.h"

namespace ondrix::stream {

TDSCombinedStream::TDSCombinedStream(std::vector<std::unique_ptr<TDSStream>> Links)
    : fLinks(std::move(Links)), fLast(nullptr)
{
    DSCheck(!fLinks.empty());
    for (const auto& link : fLinks)
        DSCheck(link != nullptr);
    fLast = fLinks.back().get();
}

TDSCombinedStream::~TDSCombinedStream()
{
    fLast = nullptr;
    // Popping from the back fixes the order: the outermost link goes while those beneath it still
    // exist.
    while (!fLinks.empty())
        fLinks.pop_back();
}

std::int64_t TDSCombinedStream::GetPosition()
{
    return fLast->GetPosition();
}

TDSFormat* TDSCombinedStream::GetFormat()
{
    return fLast->GetFormat();
}

std::int64_t TDSCombinedStream::Read(const TDSMemBlock& Block)
{
    return fLast->Read(Block);
}

std::int64_t TDSCombinedStream::Write(const TDSMemBlock& Block)
{
    return fLast->Write(Block);
}

bool TDSCombinedStream::Seek(const TDSSeek& S)
{
    return fLast->Seek(S);
}

}  // namespace ondrix::stream
