#pragma once
// The two errors of the application's run-time, whose texts the user sees as
// they are: a number that is not one (EConvertError, "'x' is not a valid
// integer value") and a failed file or folder operation (EInOutError, naming
// the path and the reason).

#include <stdexcept>
#include <string>

// The conversion error is the stream library's own, shared with it.
#if __has_include("stream/EConvertError.h")
#include "stream/EConvertError.h"
#else
class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(const std::string& Message);
};
#define ONDRIX_CORE_OWNS_ECONVERTERROR 1
#endif

class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(const std::string& message);
};
