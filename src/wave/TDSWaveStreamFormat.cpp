/*
 * Holds a wave format together with its sample count and copies the two as a unit. The constructor
 * creates both parts and they stay allocated until destruction, so the assign methods copy values
 * into them and references to the parts stay good. Both factories build an empty pair and fill it
 * through AssignFormat and AssignFact.
 */
#include "wave/TDSWaveStreamFormat.h"

#include "stream/EDSError.h"

namespace ondrix::wave {

TDSWaveStreamFormat::TDSWaveStreamFormat()
    : fFormat(TDSWaveFormat::CreateDefault()), fFact(std::make_unique<TDSWaveFact>()) {}

TDSWaveStreamFormat::~TDSWaveStreamFormat() {
  fFact.reset();
  fFormat.reset();
}

std::unique_ptr<stream::TDSPersistent> TDSWaveStreamFormat::Create() const { return std::make_unique<TDSWaveStreamFormat>(); }

std::unique_ptr<TDSWaveStreamFormat> TDSWaveStreamFormat::CreateFromFormat(const TDSWaveFormat* Format) {
  stream::DSCheck(Format != nullptr);
  auto Pair = std::make_unique<TDSWaveStreamFormat>();
  Pair->AssignFormat(Format);
  return Pair;
}

std::unique_ptr<TDSWaveStreamFormat> TDSWaveStreamFormat::CreateFromFormatAndFact(const TDSWaveFormat* Format,
                                                                                  const TDSWaveFact* Fact) {
  auto Pair = CreateFromFormat(Format);
  Pair->AssignFact(Fact);
  return Pair;
}

void TDSWaveStreamFormat::AssignFormat(const TDSWaveFormat* Format) {
  stream::DSCheck(Format != nullptr);
  // IsComplete may complete a PCM format; the source keeps its value.
  TDSWaveFormat Copy;
  Copy.Assign(Format);
  // The check runs before fFormat is touched, so a refused format leaves the pair as it was.
  Copy.CheckComplete();
  fFormat->Assign(&Copy);
}

void TDSWaveStreamFormat::AssignFact(const TDSWaveFact* Fact) { fFact->Assign(Fact); }

void TDSWaveStreamFormat::Assign(const stream::TDSPersistent* Source) {
  if (const auto* Pair = dynamic_cast<const TDSWaveStreamFormat*>(Source)) {
    if (Pair == this) return;
    fFormat->Assign(Pair->fFormat.get());
    fFact->Assign(Pair->fFact.get());
    return;
  }
  if (const auto* Format = dynamic_cast<const TDSWaveFormat*>(Source)) {
    AssignFormat(Format);
    // A bare format says nothing about length; the count held so far belonged to other audio.
    fFact->Assign(nullptr);
    return;
  }
  // Neither a pair nor a format, null included: the base class decides.
  stream::TDSPersistent::Assign(Source);
}

void TDSWaveStreamFormat::AssignTo(stream::TDSPersistent& Dest) const {
  // The format part goes to a destination of its class or a base of it.
  if (auto* Format = dynamic_cast<TDSWaveFormat*>(&Dest)) {
    Format->Assign(fFormat.get());
    return;
  }
  stream::TDSPersistent::AssignTo(Dest);
}

}  // namespace ondrix::wave
