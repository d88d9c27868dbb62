// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The library's general error. Misuse of the library and platform calls that
// fail inside it raise it with an empty message; only two cases carry a text:
// a stream's class name followed by "Can't set a format in TDSStream", and a
// FIFO's class name followed by ".Consumed(0)".

#include <stdexcept>
#include <string>

namespace ondrix::stream {

class LibraryError : public std::runtime_error {
 public:
  explicit LibraryError(const std::string& Message = std::string());
};

// Raises the general error with an empty message.
[[noreturn]] void RaiseLibraryError();
[[noreturn]] void RaiseLibraryError(const std::string& Message);

// Raises the general error with an empty message unless Condition holds.
inline void CheckOrRaise(bool Condition) {
  if (!Condition) RaiseLibraryError();
}

}  // namespace ondrix::stream
