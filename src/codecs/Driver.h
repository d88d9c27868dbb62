// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A driver installed in the audio compression manager. Drivers hold no state
// of their own: every open conversion lives in its DriverStream, so one driver
// serves any number of threads.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "codecs/DriverStream.h"
#include "codecs/FormatRecord.h"

namespace ondrix::codecs {

class Driver {
 public:
  virtual ~Driver() = default;

  // ACMDRIVERDETAILS_SUPPORTF_* bits.
  virtual uint32_t support() const = 0;

  // A complete format, agreeing with every wanted field, that this driver
  // converts `source` into; none when it converts it into no such format.
  virtual std::optional<FormatRecord> suggest(const FormatRecord& source, const WantedFormat& wanted) const = 0;

  // The description of a format this driver knows; none for any other.
  virtual std::optional<std::string> describe(const FormatRecord& format) const = 0;

  virtual bool converts(const FormatRecord& source, const FormatRecord& destination) const = 0;

  // A conversion that converts() allows; none when its codec cannot start.
  virtual std::unique_ptr<DriverStream> open(const FormatRecord& source, const FormatRecord& destination,
                                             bool nonRealTime) const = 0;
};

}  // namespace ondrix::codecs
