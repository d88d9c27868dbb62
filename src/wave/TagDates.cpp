// SPDX-License-Identifier: GPL-3.0-or-later
#include "wave/TagDates.h"

#include <cctype>
#include <cstddef>

namespace ondrix::wave {

namespace {

// The length is tested first, so a text that ends too early gives false instead of a read past its
// end.
bool Digits(const std::string& Text, std::size_t At, std::size_t Count) {
  if (At + Count > Text.size()) return false;
  for (std::size_t i = At; i < At + Count; ++i)
    if (!std::isdigit(static_cast<unsigned char>(Text[i]))) return false;
  return true;
}

// Callers must have tested the same characters with Digits, because std::stoi throws where it
// finds no number.
int Number(const std::string& Text, std::size_t At, std::size_t Count) { return std::stoi(Text.substr(At, Count)); }

// YYYY-MM-DD from its parts, when they name a day of a year.
std::optional<std::string> Day(const std::string& Year, int Month, int DayOfMonth) {
  if (Month < 1 || Month > 12 || DayOfMonth < 1 || DayOfMonth > 31) return std::nullopt;
  // Pads to two digits, so 7 becomes "07"; good for 0 to 99, which the range test above ensures.
  const auto Two = [](int Value) { return std::string(1, char('0' + Value / 10)) + char('0' + Value % 10); };
  return Year + "-" + Two(Month) + "-" + Two(DayOfMonth);
}

// "HH:MM:SS" or "HH:MM" at At, to the end of the text; empty for none.
std::optional<std::string> TimeOfDay(const std::string& Text, std::size_t At) {
  if (At == Text.size()) return std::string();
  // The caller has seen at least At characters and the end was handled above, so this character
  // exists.
  if (Text[At] != ' ' && Text[At] != 'T') return std::nullopt;
  const std::string Time = Text.substr(At + 1);
  const bool Minutes = Time.size() == 5 && Digits(Time, 0, 2) && Time[2] == ':' && Digits(Time, 3, 2);
  const bool Seconds = Time.size() == 8 && Digits(Time, 0, 2) && Time[2] == ':' && Digits(Time, 3, 2) &&
                       Time[5] == ':' && Digits(Time, 6, 2);
  if (!Minutes && !Seconds) return std::nullopt;
  // A second of 60 is let through, as ISO 8601 allows for leap seconds. Seconds guards the last
  // test: "12:30" has nothing at index 6.
  if (Number(Time, 0, 2) > 23 || Number(Time, 3, 2) > 59 || (Seconds && Number(Time, 6, 2) > 60)) return std::nullopt;
  return "T" + Time;
}

}  // namespace

std::optional<std::string> IsoDateOf(const std::string& Text) {
  if (Text.size() == 4 && Digits(Text, 0, 4)) return Text;
  if (Text.size() == 7 && Digits(Text, 0, 4) && Text[4] == '-' && Digits(Text, 5, 2)) {
    const int Month = Number(Text, 5, 2);
    return Month >= 1 && Month <= 12 ? std::optional<std::string>(Text) : std::nullopt;
  }
  std::optional<std::string> Date;
  // Comparing the two separators with each other refuses mixed ones such as "2024-05/17".
  if (Text.size() >= 10 && Digits(Text, 0, 4) && Digits(Text, 5, 2) && Digits(Text, 8, 2) && Text[4] == Text[7] &&
      (Text[4] == '-' || Text[4] == '/' || Text[4] == ':')) {
    Date = Day(Text.substr(0, 4), Number(Text, 5, 2), Number(Text, 8, 2));
  } else if (Text.size() >= 10 && Digits(Text, 0, 2) && Text[2] == '.' && Digits(Text, 3, 2) && Text[5] == '.' &&
             Digits(Text, 6, 4)) {
    // The day comes first here: "17.05.2024 12:30" gives year 2024, month 5, day 17, and in the
    // end "2024-05-17T12:30".
    Date = Day(Text.substr(6, 4), Number(Text, 3, 2), Number(Text, 0, 2));
  }
  if (!Date) return std::nullopt;
  const std::optional<std::string> Time = TimeOfDay(Text, 10);
  if (!Time) return std::nullopt;
  return *Date + *Time;
}

}  // namespace ondrix::wave
