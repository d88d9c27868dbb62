#include "acm/HDSWaveStreamFactory.h"

#include <vector>

#include "acm/TDSACMConversionStream.h"
#include "stream/TDSCombinedStream.h"
#include "stream/TDSThreadStream.h"
#include "wave/TDSMMIOWaveStream.h"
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
    for (TDSStream* link : links)
        clean = FinishLink(*link) && clean;
    Chain.reset();
    return clean;
}
