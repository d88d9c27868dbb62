/*
 * Assignment is driven from the source: Assign asks it to copy itself through AssignTo, and the
 * AssignTo here ends in the target's AssignError, which throws. Clone fills a fresh object by the
 * same path.
 */
#include "stream/TDSPersistent.h"

#include "stream/EConvertError.h"

namespace ondrix::stream {

void TDSPersistent::Assign(const TDSPersistent* Source)
{
    if (Source == nullptr)
        AssignError(nullptr);
    Source->AssignTo(*this);
}

std::unique_ptr<TDSPersistent> TDSPersistent::Clone() const
{
    std::unique_ptr<TDSPersistent> copy = Create();
    copy->Assign(this);
    return copy;
}

std::string TDSPersistent::ClassName() const
{
    return "TDSPersistent";
}

void TDSPersistent::AssignTo(TDSPersistent& Dest) const
{
    Dest.AssignError(this);
}

void TDSPersistent::AssignError(const TDSPersistent* Source) const
{
    // A null source reads as "Cannot assign a nil to a TDSPersistent".
    const std::string sourceName = Source != nullptr ? Source->ClassName() : std::string("nil");
    throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName());
}

}  // namespace ondrix::stream
