// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/DriverFailure.h"

#include <utility>

namespace ondrix::codecs {

namespace {
// Keeps one failure text per thread: setting replaces it, and taking it leaves an empty string
// behind.
thread_local std::string tFailure;
}

void setDriverFailure(std::string reason) { tFailure = std::move(reason); }

std::string takeDriverFailure() { return std::exchange(tFailure, std::string()); }

}  // namespace ondrix::codecs
