// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text conversions of the settings file and the command line.

#include <string>

namespace ondrix::app {

// A decimal integer with an optional sign and nothing else; anything else, the
// empty text included, throws ConversionError "'text' is not a valid integer value".
int StrToInt(const std::string& text);

// "True" or "False".
std::string BoolToStr(bool value);

// True exactly when the text is "True" (case-sensitive); any other text is false.
bool StrToBool(const std::string& text);

// ASCII lower case; other bytes (UTF-8 included) are kept.
std::string LowerCase(std::string text);
bool SameTextIgnoringCase(const std::string& a, const std::string& b);

}  // namespace ondrix::app
