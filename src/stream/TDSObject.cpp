/*
 * Names an object through the same helper as TDSPersistent and TDSFIFO.
 */
#include "stream/TDSObject.h"

#include "stream/ClassName.h"

std::string TDSObject::ClassName() const
{
    return ClassNameOf(*this);
}
