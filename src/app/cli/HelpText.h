// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What "/?" and --help print: the option list with a line on each option.

#include <string>

namespace ondrix::cli {

std::string HelpText();

// The message of an interactive start in the terminal: without a display, or
// with one that --headless declined.
std::string NeedsDisplayText(bool displayFound);

}  // namespace ondrix::cli
