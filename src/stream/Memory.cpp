// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/Memory.h"

#include <cstring>

namespace ondrix::stream {

// Forwards to the C memory functions, swapping source and destination into their order. The count
// test also keeps a negative value from turning into a huge size_t.
void Memory::Copy(const void* Source, void* Dest, std::int64_t Count) {
  if (Count > 0) std::memcpy(Dest, Source, static_cast<std::size_t>(Count));
}

void Memory::Move(const void* Source, void* Dest, std::int64_t Count) {
  if (Count > 0) std::memmove(Dest, Source, static_cast<std::size_t>(Count));
}

void Memory::Zero(void* Dest, std::int64_t Count) {
  if (Count > 0) std::memset(Dest, 0, static_cast<std::size_t>(Count));
}

}  // namespace ondrix::stream
