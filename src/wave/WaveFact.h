// SPDX-License-Identifier: GPL-3.0-or-later
// The contents of a RIFF WAVE "fact" chunk: the length of the audio in
// samples per channel. 0 means there is no fact.
#pragma once

#include <cstdint>
#include <memory>

#include "stream/AssignableRecord.h"
#include "stream/ByteStream.h"

namespace ondrix::wave {

class WaveFact : public stream::AssignableRecord {
 public:
  std::string ClassName() const override { return "TDSWaveFact"; }
  WaveFact() = default;
  explicit WaveFact(std::uint32_t SampleLength) : fSampleLength(SampleLength) {}
  std::unique_ptr<stream::AssignableRecord> Create() const override;

  std::uint32_t SampleLength() const { return fSampleLength; }
  void SetSampleLength(std::uint32_t Value) { fSampleLength = Value; }
  bool IsValid() const { return fSampleLength != 0; }
  // Raises LibraryError when there is no fact.
  void CheckValid() const;

  // Writes the 4 bytes (raises without a fact); true when all were taken.
  bool WriteTo(stream::ByteStream& stream) const;
  // None when Size is below 4 (nothing is read) or 4 bytes did not come; of a
  // longer chunk only the first 4 bytes are read.
  static std::unique_ptr<WaveFact> ReadFrom(std::int64_t Size, stream::ByteStream& stream, bool BigEndian = false);

  void Assign(const stream::AssignableRecord* Source) override;

 private:
  std::uint32_t fSampleLength = 0;
};

}  // namespace ondrix::wave
