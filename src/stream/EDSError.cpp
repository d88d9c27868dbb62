/*
 * Defines the error type and two helpers that throw it, with or without text.
 */
#include "stream/EDSError.h"

namespace ondrix::stream {

EDSError::EDSError(const std::string& Message) : std::runtime_error(Message) {}

void RaiseDSError()
{
    throw EDSError();
}

void RaiseDSError(const std::string& Message)
{
    throw EDSError(Message);
}

}  // namespace ondrix::stream
