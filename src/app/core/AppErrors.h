#pragma once
// The two errors of the application's run-time, whose texts the user sees as
// they are: a number that is not one (EConvertError, "'x' is not a valid
// integer value") and a failed file or folder operation (EInOutError, naming
// the path and the reason).

#include <stdexcept>
#include <string>

// The conversion error is the stream library's own.
#include "stream/EConvertError.h"

class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(const std::string& message);
};
