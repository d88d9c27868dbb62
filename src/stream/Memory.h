// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Byte copies between memory areas: source first, destination second, count
// last. A count of 0 or less copies nothing.

#include <cstdint>

namespace ondrix::stream {

class Memory {
 public:
  Memory() = delete;

  // The two areas must not overlap.
  static void Copy(const void* Source, void* Dest, std::int64_t Count);
  // Correct also when the areas overlap.
  static void Move(const void* Source, void* Dest, std::int64_t Count);
  static void Zero(void* Dest, std::int64_t Count);
};

}  // namespace ondrix::stream
