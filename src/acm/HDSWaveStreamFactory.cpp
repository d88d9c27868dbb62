#include "acm/HDSWaveStreamFactory.h"

#include <vector>

#include "acm/TDSACMConversionStream.h"
#include "stream/TDSCombinedStream.h"
#include "stream/TDSThreadStream.h"
#include "wave/TDSMMIOWaveStream.h"
#include "wave/TDSWaveFormat.h"
#include "wave/TDSWaveStreamFormat.h"

namespace {

// Finishes one link of a chain; true when it finished cleanly (a link that
// has nothing to finish counts as clean).
bool FinishLink(TDSStream& Link)
{
    try {
        if (auto* thread = dynamic_cast<TDSThreadStream*>(&Link))
            return thread->Finish();
        if (auto* conversion = dynamic_cast<TDSACMConversionStream*>(&Link))
            return conversion->Finish();
        if (auto* file = dynamic_cast<TDSMMIOWaveStream*>(&Link))
            return file->Finish();
        return true;
    } catch (...) {
        return false;
    }
}

// The file at the bottom of a write chain learns from the link above it how
// many sample frames were encoded into it: its fact says that, never the
// source's own claim, and after a failure not more than was written.
void CountEncodedSamples(TDSStream& Above, TDSStream& Bottom)
{
    auto* conversion = dynamic_cast<TDSACMConversionStream*>(&Above);
    auto* file = dynamic_cast<TDSMMIOWaveStream*>(&Bottom);
    if (conversion == nullptr || file == nullptr || !conversion->IsWriting())
        return;
    auto* format = dynamic_cast<TDSWaveStreamFormat*>(conversion->GetFormat());
    if (format == nullptr || format->Format().FormatTag() != WAVE_FORMAT_PCM || format->Format().BlockAlign() == 0)
        return;
    file->SetWrittenSampleLength(conversion->DeliveredSourceBytes() / format->Format().BlockAlign());
}

}  // namespace

std::unique_ptr<TDSWaveStreamFormat> HDSWaveStreamFactory::FileFormat(const std::string& FileName, std::string* Why)
{
    return TDSMMIOWaveStream::ReadFormat(FileName, Why);
}

bool HDSWaveStreamFactory::Finish(std::unique_ptr<TDSStream> Chain)
{
    if (!Chain)
        return false;
    std::vector<TDSStream*> links;
    if (auto* combined = dynamic_cast<TDSCombinedStream*>(Chain.get())) {
        for (std::size_t i = combined->LinkCount(); i-- > 0;)
            links.push_back(&combined->Link(i));
    } else {
        links.push_back(Chain.get());
    }
    // Every link is finished, even after a failure above it, so that the file
    // at least gets its sizes.
    bool clean = true;
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (i > 0 && i + 1 == links.size())
            CountEncodedSamples(*links[i - 1], *links[i]);
        clean = FinishLink(*links[i]) && clean;
    }
    Chain.reset();
    return clean;
}
