// SPDX-License-Identifier: GPL-3.0-or-later
// The format every wave stream reports: a complete wave format and its fact,
// both owned by the pair. Assign takes another pair, or a complete
// WaveFormat (the fact then becomes 0); an incomplete format raises
// LibraryError. Copied into a WaveFormat, a pair gives its format part.
#pragma once

#include <memory>

#include "stream/StreamFormat.h"
#include "wave/WaveFact.h"
#include "wave/WaveFormat.h"

namespace ondrix::wave {

class WaveStreamFormat : public stream::StreamFormat {
 public:
  std::string ClassName() const override { return "TDSWaveStreamFormat"; }
  WaveStreamFormat();
  ~WaveStreamFormat() override;
  std::unique_ptr<stream::AssignableRecord> Create() const override;

  // Raise LibraryError for no format.
  static std::unique_ptr<WaveStreamFormat> CreateFromFormat(const WaveFormat* Format);
  static std::unique_ptr<WaveStreamFormat> CreateFromFormatAndFact(const WaveFormat* Format, const WaveFact* Fact);

  WaveFormat& Format() const { return *fFormat; }
  WaveFact& Fact() const { return *fFact; }
  // Raises for no format or an incomplete one.
  void AssignFormat(const WaveFormat* Format);
  // No fact gives sample length 0.
  void AssignFact(const WaveFact* Fact);

  void Assign(const stream::AssignableRecord* Source) override;

 protected:
  void AssignTo(stream::AssignableRecord& Dest) const override;

 private:
  std::unique_ptr<WaveFormat> fFormat;
  std::unique_ptr<WaveFact> fFact;
};

}  // namespace ondrix::wave
