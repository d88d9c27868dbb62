// The format every wave stream reports: a complete wave format and its fact,
// both owned by the pair. Assign takes another pair, or a complete
// TDSWaveFormat (the fact then becomes 0); an incomplete format raises
// EDSError. Copied into a TDSWaveFormat, a pair gives its format part.
#pragma once

#include <memory>

#include "stream/TDSFormat.h"
#include "wave/TDSWaveFact.h"
#include "wave/TDSWaveFormat.h"

namespace ondrix::wave {

class TDSWaveStreamFormat : public stream::TDSFormat {
 public:
  std::string ClassName() const override { return "TDSWaveStreamFormat"; }
  TDSWaveStreamFormat();
  ~TDSWaveStreamFormat() override;
  std::unique_ptr<stream::TDSPersistent> Create() const override;

  // Raise EDSError for no format.
  static std::unique_ptr<TDSWaveStreamFormat> CreateFromFormat(const TDSWaveFormat* Format);
  static std::unique_ptr<TDSWaveStreamFormat> CreateFromFormatAndFact(const TDSWaveFormat* Format,
                                                                      const TDSWaveFact* Fact);

  TDSWaveFormat& Format() const { return *fFormat; }
  TDSWaveFact& Fact() const { return *fFact; }
  // Raises for no format or an incomplete one.
  void AssignFormat(const TDSWaveFormat* Format);
  // No fact gives sample length 0.
  void AssignFact(const TDSWaveFact* Fact);

  void Assign(const stream::TDSPersistent* Source) override;

 protected:
  void AssignTo(stream::TDSPersistent& Dest) const override;

 private:
  std::unique_ptr<TDSWaveFormat> fFormat;
  std::unique_ptr<TDSWaveFact> fFact;
};

}  // namespace ondrix::wave
