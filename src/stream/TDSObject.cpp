/*
 * Answers the root class's own name as a fixed string.
 */
#include "stream/TDSObject.h"

namespace ondrix::stream {

std::string TDSObject::ClassName() const
{
    return "TDSObject";
}

}  // namespace ondrix::stream
