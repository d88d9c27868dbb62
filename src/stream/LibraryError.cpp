// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/LibraryError.h"

namespace ondrix::stream {

// Constructs the general error and throws it for the two raise functions, the first of which
// relies on the constructor's empty default message.
LibraryError::LibraryError(const std::string& Message) : std::runtime_error(Message) {}

void RaiseLibraryError() { throw LibraryError(); }

void RaiseLibraryError(const std::string& Message) { throw LibraryError(Message); }

}  // namespace ondrix::stream
