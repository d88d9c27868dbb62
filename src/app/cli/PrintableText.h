// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text for the terminal with its control characters escaped, so that a file
// name holding an escape sequence or a line break cannot rewrite the screen:
// "\n", "\r", "\t" and "\xNN" for the others (DEL included). Other bytes,
// UTF-8 included, are kept.

#include <string>

namespace ondrix::cli {

std::string PrintableText(const std::string& text);

}  // namespace ondrix::cli
