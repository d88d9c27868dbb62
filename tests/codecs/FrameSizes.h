// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sizes of the frames of a stream of bare MPEG Layer-3 frames, from its
// first byte up to the first byte that begins no frame; for the tests and
// benchmarks that compare two encoders' streams frame by frame.

#include <cstdint>
#include <vector>

#include "codecs/Mp3Frames.h"

inline std::vector<unsigned> frameSizes(const std::vector<uint8_t>& mp3) {
  std::vector<unsigned> sizes;
  for (size_t at = 0; at + 4 <= mp3.size();) {
    const auto header = ondrix::codecs::parseFrameHeader(&mp3[at]);
    if (!header) break;
    sizes.push_back(header->bytes);
    at += header->bytes;
  }
  return sizes;
}
