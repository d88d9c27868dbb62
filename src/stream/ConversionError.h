// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The run-time's conversion error: a value that cannot be converted, such as
// a text that is not a number, or an object that cannot be copied into
// another ("Cannot assign a %s to a %s"). Its message is shown to the user.

#include <stdexcept>
#include <string>

namespace ondrix::stream {

class ConversionError : public std::runtime_error {
 public:
  explicit ConversionError(const std::string& Message);
};

}  // namespace ondrix::stream
