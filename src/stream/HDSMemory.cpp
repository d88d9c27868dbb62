/*
 * Thin wrappers over the C memory functions that take the source before the destination, the
 * reverse of memcpy.
 */
#include "stream/HDSMemory.h"

#include <cstring>

namespace ondrix::stream {

void HDSMemory::Copy(const void* Source, void* Dest, std::int64_t Count)
{
    // A negative count would become a huge size_t in the cast.
    if (Count > 0)
        std::memcpy(Dest, Source, static_cast<std::size_t>(Count));
}

void HDSMemory::Move(const void* Source, void* Dest, std::int64_t Count)
{
    if (Count > 0)
        std::memmove(Dest, Source, static_cast<std::size_t>(Count));
}

void HDSMemory::Zero(void* Dest, std::int64_t Count)
{
    if (Count > 0)
        std::memset(Dest, 0, static_cast<std::size_t>(Count));
}

}  // namespace ondrix::stream
