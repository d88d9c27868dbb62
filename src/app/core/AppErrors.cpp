/*
 * Passes both errors' messages unchanged to std::runtime_error, whose what() returns them.
 */
#include "app/core/AppErrors.h"

EInOutError::EInOutError(const std::string& message) : std::runtime_error(message) {}

ECommandLineError::ECommandLineError(const std::string& message) : std::runtime_error(message) {}
