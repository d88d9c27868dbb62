// The contents of a RIFF WAVE "fact" chunk: the length of the audio in
// samples per channel. 0 means there is no fact.
#pragma once

#include <cstdint>
#include <memory>

#include "stream/TDSPersistent.h"
#include "stream/TStream.h"

namespace ondrix::wave {

class TDSWaveFact : public stream::TDSPersistent {
 public:
  std::string ClassName() const override { return "TDSWaveFact"; }
  TDSWaveFact() = default;
  explicit TDSWaveFact(std::uint32_t SampleLength) : fSampleLength(SampleLength) {}
  std::unique_ptr<stream::TDSPersistent> Create() const override;

  std::uint32_t SampleLength() const { return fSampleLength; }
  void SetSampleLength(std::uint32_t Value) { fSampleLength = Value; }
  bool IsValid() const { return fSampleLength != 0; }
  // Raises EDSError when there is no fact.
  void CheckValid() const;

  // Writes the 4 bytes (raises without a fact); true when all were taken.
  bool WriteTo(stream::TStream& Stream) const;
  // None when Size is below 4 (nothing is read) or 4 bytes did not come; of a
  // longer chunk only the first 4 bytes are read.
  static std::unique_ptr<TDSWaveFact> ReadFrom(std::int64_t Size, stream::TStream& Stream, bool BigEndian = false);

  void Assign(const stream::TDSPersistent* Source) override;

 private:
  std::uint32_t fSampleLength = 0;
};

}  // namespace ondrix::wave
