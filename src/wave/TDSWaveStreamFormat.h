// The format every wave stream reports: a complete wave format and its fact,
// both owned by the pair. Assign takes another pair, or a complete
// TDSWaveFormat (the fact then becomes 0); an incomplete format raises
// EDSError. Copied into a TDSWaveFormat, a pair gives its format part.
#pragma once

#include <memory>

#include "stream/TDSFormat.h"
#include "wave/TDSWaveFact.h"
#include "wave/TDSWaveFormat.h"

class TDSWaveStreamFormat : public TDSFormat {
 public:
  std::string ClassName() const override { return "TDSWaveStreamFormat"; }
  TDSWaveStreamFormat();
  ~TDSWaveStreamFormat() override;
  std::unique_ptr<TDSPersistent> Create() const override;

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

  void Assign(const TDSPersistent* Source) override;

 protected:
  void AssignTo(TDSPersistent& Dest) const override;

 private:
  std::unique_ptr<TDSWaveFormat> fFormat;
  std::unique_ptr<TDSWaveFact> fFact;
};
