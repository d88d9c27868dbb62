#pragma once
// What "/?" and --help print: the option list with a line on each option.

#include <string>

std::string HelpText();

// The message of an interactive start without a display.
std::string NeedsDisplayText();
