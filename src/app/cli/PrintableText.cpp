// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/PrintableText.h"

#include <cstdio>

namespace ondrix::cli {

// Walks the text byte by byte and appends each byte unchanged or as a visible escape; comparing it
// unsigned keeps UTF-8 bytes from passing for control characters.
std::string PrintableText(const std::string& text) {
  std::string printable;
  printable.reserve(text.size());
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7f) {
      printable += c;
    } else if (c == '\n') {
      printable += "\\n";
    } else if (c == '\r') {
      printable += "\\r";
    } else if (c == '\t') {
      printable += "\\t";
    } else {
      // Four characters such as \x1b and the closing null fill the buffer exactly.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      printable += escaped;
    }
  }
  return printable;
}

}  // namespace ondrix::cli
