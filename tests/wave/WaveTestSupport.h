// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the wave tests: RIFF files built byte by byte, files in a
// private temporary folder, and a library stream over memory.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "stream/MemoryByteStream.h"
#include "stream/StreamOverBytes.h"
#include "wave/WaveFormat.h"

using Bytes = std::vector<std::uint8_t>;

inline void Append32(Bytes& Out, std::uint32_t Value) {
  for (int i = 0; i < 4; ++i) Out.push_back(static_cast<std::uint8_t>(Value >> (8 * i)));
}

inline void Append16(Bytes& Out, std::uint16_t Value) {
  Out.push_back(static_cast<std::uint8_t>(Value));
  Out.push_back(static_cast<std::uint8_t>(Value >> 8));
}

inline void AppendText(Bytes& Out, const std::string& Text) { Out.insert(Out.end(), Text.begin(), Text.end()); }

inline std::uint32_t Read32(const Bytes& In, std::size_t At) {
  return static_cast<std::uint32_t>(In.at(At)) | static_cast<std::uint32_t>(In.at(At + 1)) << 8 |
         static_cast<std::uint32_t>(In.at(At + 2)) << 16 | static_cast<std::uint32_t>(In.at(At + 3)) << 24;
}

// One chunk: identifier, size (the data's own unless told otherwise), data, pad.
inline Bytes chunk(const std::string& Id, const Bytes& Data, std::int64_t DeclaredSize = -1) {
  Bytes Out;
  AppendText(Out, Id);
  Append32(Out, static_cast<std::uint32_t>(DeclaredSize >= 0 ? DeclaredSize : static_cast<std::int64_t>(Data.size())));
  Out.insert(Out.end(), Data.begin(), Data.end());
  if (Data.size() & 1) Out.push_back(0);
  return Out;
}

// "RIFF", the size of what follows (unless told otherwise), the form type and the chunks.
inline Bytes Riff(const std::vector<Bytes>& Chunks, std::int64_t DeclaredSize = -1, const std::string& Type = "WAVE") {
  Bytes Body;
  AppendText(Body, Type);
  for (const auto& C : Chunks) Body.insert(Body.end(), C.begin(), C.end());
  Bytes Out;
  AppendText(Out, "RIFF");
  Append32(Out, static_cast<std::uint32_t>(DeclaredSize >= 0 ? DeclaredSize : static_cast<std::int64_t>(Body.size())));
  Out.insert(Out.end(), Body.begin(), Body.end());
  return Out;
}

// "RF64", a size of 0xFFFFFFFF, "WAVE" and the chunks ("ds64" first).
inline Bytes Rf64(const std::vector<Bytes>& Chunks) {
  Bytes Out = Riff(Chunks, 0xFFFFFFFF);
  std::copy_n("RF64", 4, Out.begin());
  return Out;
}

// The data of a "ds64" chunk: the form's, the data's and the samples' 64-bit
// counts, and an empty table of further sizes.
inline Bytes Ds64(std::uint64_t RiffSize, std::uint64_t DataSize, std::uint64_t Samples) {
  Bytes Out;
  for (std::uint64_t V : {RiffSize, DataSize, Samples}) {
    Append32(Out, static_cast<std::uint32_t>(V));
    Append32(Out, static_cast<std::uint32_t>(V >> 32));
  }
  Append32(Out, 0);
  return Out;
}

// The data of a "fmt " chunk: the 16 fixed bytes, then cbSize and Extra when
// WithExtraSize is set.
inline Bytes FmtData(std::uint16_t Tag, std::uint16_t Channels, std::uint32_t Rate, std::uint16_t Bits,
                     bool WithExtraSize = false, const Bytes& Extra = {}, std::uint16_t BlockAlign = 0) {
  Bytes Out;
  if (BlockAlign == 0) BlockAlign = static_cast<std::uint16_t>(Channels * (Bits / 8));
  Append16(Out, Tag);
  Append16(Out, Channels);
  Append32(Out, Rate);
  Append32(Out, Rate * BlockAlign);
  Append16(Out, BlockAlign);
  Append16(Out, Bits);
  if (WithExtraSize) {
    Append16(Out, static_cast<std::uint16_t>(Extra.size()));
    Out.insert(Out.end(), Extra.begin(), Extra.end());
  }
  return Out;
}

inline Bytes Fact(std::uint32_t SampleLength) {
  Bytes Out;
  Append32(Out, SampleLength);
  return chunk("fact", Out);
}

inline Bytes Pattern(std::size_t Count, std::uint32_t Seed = 1) {
  Bytes Out(Count);
  std::uint32_t x = Seed * 2654435761u + 1;
  for (std::size_t i = 0; i < Count; ++i) {
    x = x * 1664525u + 1013904223u;
    Out[i] = static_cast<std::uint8_t>((x >> 24) ^ i);
  }
  return Out;
}

// A private folder under the system's temporary folder, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    static int Counter = 0;
    fPath = std::filesystem::temp_directory_path() /
            ("ondrix-wave-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter));
    std::filesystem::create_directories(fPath);
  }
  ~TempFolder() {
    std::error_code Ignored;
    std::filesystem::remove_all(fPath, Ignored);
  }
  std::string operator/(const std::string& Name) const { return (fPath / Name).string(); }

 private:
  std::filesystem::path fPath;
};

inline Bytes ReadFile(const std::string& Name) {
  std::ifstream In(Name, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& Name, const Bytes& Content) {
  std::ofstream Out(Name, std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char*>(Content.data()), static_cast<std::streamsize>(Content.size()));
}

struct MemoryHolder {
  explicit MemoryHolder(Bytes Content) : fMemory(std::move(Content)) {}
  ondrix::stream::MemoryByteStream fMemory;
};

// A library stream over bytes in memory that it owns.
class MemoryDSStream : private MemoryHolder, public ondrix::stream::StreamOverBytes {
 public:
  explicit MemoryDSStream(Bytes Content = {})
      : MemoryHolder(std::move(Content)), ondrix::stream::StreamOverBytes(fMemory) {}
  const Bytes& Content() const { return fMemory.Bytes(); }
};

inline std::unique_ptr<ondrix::wave::WaveFormat> Pcm(std::uint16_t Channels, std::uint32_t Rate, std::uint16_t Bits) {
  auto Format = ondrix::wave::WaveFormat::CreateDefault();
  Format->SetFormatTag(WAVE_FORMAT_PCM);
  Format->SetChannels(Channels);
  Format->SetSamplesPerSec(Rate);
  Format->SetBitsPerSample(Bits);
  return Format;
}

// Reads Stream to its end in blocks of 8000 bytes, as the batch does.
inline Bytes ReadAll(ondrix::stream::Stream& stream) {
  Bytes Out;
  std::uint8_t Block[8000];
  for (std::int64_t n; (n = stream.Read(ondrix::stream::MakeBlock(Block, sizeof Block))) > 0;)
    Out.insert(Out.end(), Block, Block + n);
  return Out;
}
