/*
 * Builds and throws the library's general error; neither RaiseDSError overload returns.
 */
#include "stream/EDSError.h"

EDSError::EDSError(const std::string& Message) : std::runtime_error(Message) {}

void RaiseDSError()
{
    throw EDSError();
}

void RaiseDSError(const std::string& Message)
{
    throw EDSError(Message);
}
