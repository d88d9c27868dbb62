/*
 * Hands the message to std::runtime_error, which keeps it for what().
 */
#include "stream/EConvertError.h"

EConvertError::EConvertError(const std::string& Message) : std::runtime_error(Message) {}
