// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/ConversionError.h"

namespace ondrix::stream {

// Passes the message to std::runtime_error, whose what() then returns it.
ConversionError::ConversionError(const std::string& Message) : std::runtime_error(Message) {}

}  // namespace ondrix::stream
