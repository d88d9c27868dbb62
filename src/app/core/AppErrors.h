#pragma once
// The two errors of the application's run-time, whose texts the user sees as
// they are: a number that is not one (EConvertError, "'x' is not a valid
// integer value") and a failed file or folder operation (EInOutError, naming
// the path and the reason).

#include <stdexcept>
#include <string>

class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EInOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
