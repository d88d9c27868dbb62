#include "app/core/AppErrors.h"

namespace ondrix::app {

EInOutError::EInOutError(const std::string& message) : std::runtime_error(message) {}

ECommandLineError::ECommandLineError(const std::string& message) : std::runtime_error(message) {}

}  // namespace ondrix::app
