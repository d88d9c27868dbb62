// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options of an unattended start, one entry each: how the slash and the
// GNU spellings are written, what value they take, how the option list and the
// help show them, and what they change. A new option is one more entry in
// OptionTable() (and a field in Settings or UnattendedOptions for its value).
//
// The slash spelling ("/freq=2") matches any argument whose first SlashLength
// characters, in lower case, are Slash; its number is read from SlashDigits
// characters (0: the whole value) and clamped into Min..Max. The GNU spelling
// ("--freq=2", "--freq 2", "-j4", "-j 4") reads the whole value and refuses
// one outside Min..Max.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ondrix::app {

struct Settings;
struct UnattendedOptions;
struct CommandLine;

enum class OptionValue { None, Number, Text };

// What an option changes, and the line it came from (a relative /dest= is
// taken from its start folder).
struct OptionTarget {
  Settings& settings;
  UnattendedOptions& Options;
  const CommandLine& commandLine;
};

struct OptionArgument {
  std::string Text;  // the value as given ("" for an option without one)
  int Number = 0;    // a Number option's value, inside Min..Max
};

struct OptionSpec {
  std::string Slash;        // lower case: "/freq="
  std::size_t SlashLength;  // characters compared: one more than Slash for a whole-word match
  std::string Long;         // the GNU name without "--": "freq"
  char Short = 0;           // a one-letter GNU name ('j' for -j), 0 for none
  OptionValue Value = OptionValue::None;
  int Min = 0, Max = 0;         // Number: the values accepted
  std::size_t SlashDigits = 0;  // Number: characters of the slash value read (0: all)
  std::string Listed;           // the option list's entry: "/Freq=0...8"
  std::string Help;             // its line in the help text
  std::function<void(const OptionTarget&, const OptionArgument&)> Apply;
};

// Every option, in the order the slash spellings are tested and listed.
const std::vector<OptionSpec>& OptionTable();

// The option of a GNU long name (compared ignoring letter case) or a short
// letter; nullptr when there is none.
const OptionSpec* FindLongOption(const std::string& name);
const OptionSpec* FindShortOption(char letter);

}  // namespace ondrix::app
