/*
 * Builds seek requests by pairing an offset, passed on unchecked, with one of the three origins.
 */
#include "stream/TDSSeek.h"

namespace ondrix::stream {

TDSSeek SeekFromBeginning(std::int64_t Offset)
{
    return TDSSeek{Offset, dsFromBeginning};
}

TDSSeek SeekFromEnd(std::int64_t Offset)
{
    return TDSSeek{Offset, dsFromEnd};
}

TDSSeek SeekFromCurrent(std::int64_t Offset)
{
    return TDSSeek{Offset, dsFromCurrent};
}

}  // namespace ondrix::stream
