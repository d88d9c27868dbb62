#include "stream/TDSObject.h"

std::string TDSObject::ClassName() const
{
    return "TDSObject";
}
