// SPDX-License-Identifier: GPL-3.0-or-later
#include "wave/WaveStreamFormat.h"

#include "stream/LibraryError.h"

namespace ondrix::wave {

// Holds a wave format and its fact as one value, both made here so that the accessors have
// something to refer to from the start. Formats from outside pass through AssignFormat, which
// checks a copy before it touches the pair; Assign sorts its source by run-time type and falls
// back on the base class.
WaveStreamFormat::WaveStreamFormat() : fFormat(WaveFormat::CreateDefault()), fFact(std::make_unique<WaveFact>()) {}

WaveStreamFormat::~WaveStreamFormat() {
  fFact.reset();
  fFormat.reset();
}

std::unique_ptr<stream::AssignableRecord> WaveStreamFormat::Create() const {
  return std::make_unique<WaveStreamFormat>();
}

std::unique_ptr<WaveStreamFormat> WaveStreamFormat::CreateFromFormat(const WaveFormat* Format) {
  stream::CheckOrRaise(Format != nullptr);
  auto Pair = std::make_unique<WaveStreamFormat>();
  Pair->AssignFormat(Format);
  return Pair;
}

std::unique_ptr<WaveStreamFormat> WaveStreamFormat::CreateFromFormatAndFact(const WaveFormat* Format,
                                                                            const WaveFact* Fact) {
  auto Pair = CreateFromFormat(Format);
  // Reached only once the format has been accepted; a null Fact is allowed, a null Format has
  // raised by now.
  Pair->AssignFact(Fact);
  return Pair;
}

void WaveStreamFormat::AssignFormat(const WaveFormat* Format) {
  stream::CheckOrRaise(Format != nullptr);
  // IsComplete may complete a PCM format; the source keeps its value.
  WaveFormat Copy;
  Copy.Assign(Format);
  // Raises before fFormat is touched, so a refused format leaves the pair with its old one.
  Copy.CheckComplete();
  fFormat->Assign(&Copy);
}

void WaveStreamFormat::AssignFact(const WaveFact* Fact) { fFact->Assign(Fact); }

void WaveStreamFormat::Assign(const stream::AssignableRecord* Source) {
  if (const auto* Pair = dynamic_cast<const WaveStreamFormat*>(Source)) {
    if (Pair == this) return;
    // Both parts are copied from the other pair directly, without the completeness check of
    // AssignFormat.
    fFormat->Assign(Pair->fFormat.get());
    fFact->Assign(Pair->fFact.get());
    return;
  }
  if (const auto* Format = dynamic_cast<const WaveFormat*>(Source)) {
    // Goes first: if it raises, the old fact stays beside the old format.
    AssignFormat(Format);
    fFact->Assign(nullptr);
    return;
  }
  stream::AssignableRecord::Assign(Source);
}

void WaveStreamFormat::AssignTo(stream::AssignableRecord& Dest) const {
  // The format part goes to a destination of its class or a base of it.
  if (auto* Format = dynamic_cast<WaveFormat*>(&Dest)) {
    Format->Assign(fFormat.get());
    return;
  }
  stream::AssignableRecord::AssignTo(Dest);
}

}  // namespace ondrix::wave
