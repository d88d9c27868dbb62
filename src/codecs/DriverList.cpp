// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/DriverList.h"

#include "codecs/DecodingDriver.h"
#include "codecs/Mp3Driver.h"
#include "codecs/PcmConverterDriver.h"

namespace ondrix::codecs {

// Builds the drivers once, on the first call, and returns a view of static storage, so callers may
// keep the pointers without owning them.
std::span<const Driver* const> installedDrivers() {
  static const PcmConverterDriver pcm;
  static const Mp3Driver mp3;
  static const DecodingDriver decoding;
  static const Driver* const drivers[] = {&pcm, &mp3, &decoding};
  return drivers;
}

}  // namespace ondrix::codecs
