// SPDX-License-Identifier: GPL-3.0-or-later
// Class functions over the audio compression manager's calls that the wave
// format records need. No instances.
#pragma once

#include <cstdint>

namespace ondrix::wave {

class CodecMetrics {
 public:
  CodecMetrics() = delete;
  // The byte size of the largest format record of any codec (acmMetrics,
  // ACM_METRIC_MAX_SIZE_FORMAT), two trailing bytes included. Raises LibraryError
  // when the manager cannot answer.
  static std::uint32_t MaxFormatSize();
};

}  // namespace ondrix::wave
