// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The installed drivers, in the order the manager asks them: the PCM
// converter first, then the MPEG Layer-3 codec, then the decoding driver
// (whose module loads only when a format of another tag is asked about).
// Built once, never changed.

#include <span>

#include "codecs/Driver.h"

namespace ondrix::codecs {

std::span<const Driver* const> installedDrivers();

}  // namespace ondrix::codecs
