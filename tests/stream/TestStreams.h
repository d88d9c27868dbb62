// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small streams and byte patterns shared by the stream tests.

#include <cstdint>
#include <string>
#include <vector>

#include "stream/MemoryByteStream.h"
#include "stream/StreamOverBytes.h"

// Bytes whose value depends on their index, so a lost, doubled or reordered
// byte shows.
inline std::vector<std::uint8_t> Pattern(std::size_t Count, std::uint32_t Seed = 1) {
  std::vector<std::uint8_t> bytes(Count);
  std::uint32_t x = Seed * 2654435761u + 1;
  for (std::size_t i = 0; i < Count; ++i) {
    x = x * 1664525u + 1013904223u;
    bytes[i] = static_cast<std::uint8_t>((x >> 24) ^ i);
  }
  return bytes;
}

// A library stream over bytes in memory that it owns.
class MemoryDSStream : public ondrix::stream::StreamOverBytes {
 public:
  explicit MemoryDSStream(std::vector<std::uint8_t> Bytes = {})
      : ondrix::stream::StreamOverBytes(fMemory), fMemory(std::move(Bytes)) {}
  const std::vector<std::uint8_t>& Bytes() const { return fMemory.Bytes(); }

 private:
  ondrix::stream::MemoryByteStream fMemory;
};
