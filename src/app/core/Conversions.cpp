// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/Conversions.h"

#include <cctype>
#include <climits>

#include "app/core/AppErrors.h"

namespace ondrix::app {

// Parses and prints the integers and flags of settings and options, and compares text without
// regard to ASCII case. StrToInt takes one optional sign and then digits to the very end, so
// blanks, trailing characters and a sign alone all throw.
int StrToInt(const std::string& text) {
  const auto fail = [&]() -> int { throw stream::ConversionError("'" + text + "' is not a valid integer value"); };
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return fail();
  long long value = 0;
  for (; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isdigit(c)) return fail();
    value = value * 10 + (c - '0');
    // The bound is INT_MAX + 1 so that "-2147483648" gets through and is negated afterwards, while
    // "2147483648" fails the last range test. Stopping here also keeps a long row of digits from
    // overflowing value.
    if (value > static_cast<long long>(INT_MAX) + 1) return fail();
  }
  if (negative) value = -value;
  if (value > INT_MAX || value < INT_MIN) return fail();
  return static_cast<int>(value);
}

std::string BoolToStr(bool value) { return value ? "True" : "False"; }

bool StrToBool(const std::string& text) { return text == "True"; }

std::string LowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && LowerCase(a) == LowerCase(b);
}

}  // namespace ondrix::app
