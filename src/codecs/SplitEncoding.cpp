// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/SplitEncoding.h"

namespace ondrix::codecs {

SplitEncoding& SplitEncoding::shared() {
  static SplitEncoding budget;
  return budget;
}

void SplitEncoding::setProcessors(unsigned processors) {
  std::lock_guard<std::mutex> guard(fLock);
  fProcessors = processors;
}

bool SplitEncoding::enabled() const {
  std::lock_guard<std::mutex> guard(fLock);
  return fProcessors > 1;
}

void SplitEncoding::setFilesInFlight(unsigned files) {
  std::lock_guard<std::mutex> guard(fLock);
  fFiles = files;
}

unsigned SplitEncoding::shareOfFree() const {
  std::lock_guard<std::mutex> guard(fLock);
  const unsigned files = fFiles > 0 ? fFiles : 1;
  const unsigned busy = files + fBorrowed;
  return busy >= fProcessors ? 0 : (fProcessors - busy + files - 1) / files;
}

bool SplitEncoding::tryBorrow() {
  std::lock_guard<std::mutex> guard(fLock);
  // A file being encoded uses a processor of its own; with none counted the
  // caller is one anyway.
  const unsigned busy = (fFiles > 0 ? fFiles : 1) + fBorrowed;
  if (busy >= fProcessors) return false;
  ++fBorrowed;
  return true;
}

void SplitEncoding::giveBack() {
  std::lock_guard<std::mutex> guard(fLock);
  if (fBorrowed > 0) --fBorrowed;
}

}  // namespace ondrix::codecs
