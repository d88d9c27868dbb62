// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two errors of the application's run-time, whose texts the user sees as
// they are: a number that is not one (ConversionError, "'x' is not a valid
// integer value") and a failed file or folder operation (InOutError, naming
// the path and the reason).

#include <stdexcept>
#include <string>

// The conversion error is the stream library's own.
#include "stream/ConversionError.h"

namespace ondrix::app {

class InOutError : public std::runtime_error {
 public:
  explicit InOutError(const std::string& message);
};

// A command line that cannot be run: an unknown GNU option, a value out of its
// range. Its message names the option.
class CommandLineError : public std::runtime_error {
 public:
  explicit CommandLineError(const std::string& message);
};

}  // namespace ondrix::app
