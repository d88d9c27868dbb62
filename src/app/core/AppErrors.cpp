// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/AppErrors.h"

namespace ondrix::app {

// Both errors hand their message unchanged to std::runtime_error, which keeps it for what().
InOutError::InOutError(const std::string& message) : std::runtime_error(message) {}

CommandLineError::CommandLineError(const std::string& message) : std::runtime_error(message) {}

}  // namespace ondrix::app
