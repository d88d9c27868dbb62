/*
 * Builds the conversion error on std::runtime_error, which keeps the message.
 */
#include "stream/EConvertError.h"

namespace ondrix::stream {

EConvertError::EConvertError(const std::string& Message) : std::runtime_error(Message) {}

}  // namespace ondrix::stream
