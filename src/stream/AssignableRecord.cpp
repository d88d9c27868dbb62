// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/AssignableRecord.h"

#include "stream/ConversionError.h"

namespace ondrix::stream {

void AssignableRecord::Assign(const AssignableRecord* Source) {
  // AssignError throws, so the dereference below is never reached with a null Source.
  if (Source == nullptr) AssignError(nullptr);
  Source->AssignTo(*this);
}

std::unique_ptr<AssignableRecord> AssignableRecord::Clone() const {
  std::unique_ptr<AssignableRecord> copy = Create();
  // If the assignment throws, the unique_ptr frees the half-made copy.
  copy->Assign(this);
  return copy;
}

std::string AssignableRecord::ClassName() const { return "TDSPersistent"; }

// Called on Dest, so that the message names this object as the source and Dest as the target.
void AssignableRecord::AssignTo(AssignableRecord& Dest) const { Dest.AssignError(this); }

void AssignableRecord::AssignError(const AssignableRecord* Source) const {
  const std::string sourceName = Source != nullptr ? Source->ClassName() : std::string("nil");
  throw ConversionError("Cannot assign a " + sourceName + " to a " + ClassName());
}

}  // namespace ondrix::stream
