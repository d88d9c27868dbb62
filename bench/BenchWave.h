// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A plain 16-bit PCM WAVE file of the benchmarks' music, written straight.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "BenchAudio.h"

inline void Put32(std::ofstream& Out, std::uint32_t V) {
  const char b[4] = {char(V), char(V >> 8), char(V >> 16), char(V >> 24)};
  Out.write(b, 4);
}

inline void Put16(std::ofstream& Out, std::uint16_t V) {
  const char b[2] = {char(V), char(V >> 8)};
  Out.write(b, 2);
}

// A plain PCM WAVE file: "fmt " of 16 bytes and "data".
inline bool WriteWave(const std::string& Path, const std::vector<std::int16_t>& Pcm) {
  std::ofstream out(Path, std::ios::binary);
  const std::uint32_t data = static_cast<std::uint32_t>(Pcm.size() * 2);
  out.write("RIFF", 4);
  Put32(out, 4 + 24 + 8 + data);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, kBenchChannels);
  Put32(out, kBenchRate);
  Put32(out, kBenchRate * 4);
  Put16(out, 4);
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, data);
  out.write(reinterpret_cast<const char*>(Pcm.data()), data);
  return bool(out);
}
