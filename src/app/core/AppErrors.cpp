#include "app/core/AppErrors.h"

#ifdef ONDRIX_CORE_OWNS_ECONVERTERROR
EConvertError::EConvertError(const std::string& Message) : std::runtime_error(Message) {}
#endif

EInOutError::EInOutError(const std::string& message) : std::runtime_error(message) {}
