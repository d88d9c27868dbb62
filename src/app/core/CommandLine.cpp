// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/CommandLine.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/core/AppErrors.h"
#include "app/core/Conversions.h"
#include "app/core/FileList.h"
#include "app/core/OptionTable.h"
#include "app/core/Paths.h"
#include "codecs/Mp3Frames.h"
#include "stream/ConversionError.h"

namespace ondrix::app {

namespace fs = std::filesystem;

namespace {

std::string CurrentFolder() {
  std::error_code error;
  const fs::path current = fs::current_path(error);
  return error ? std::string() : current.string();
}

fs::path FromStartFolder(const CommandLine& commandLine, const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  return fs::path(commandLine.StartFolder) / path;
}

bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

// The options the parser knows beside the table.
bool IsFrontEndOption(const std::string& name) {
  return SameTextIgnoringCase(name, "help") || SameTextIgnoringCase(name, "version") ||
         SameTextIgnoringCase(name, "headless");
}

// A GNU option as written: "--name", "--name=value", "--name value", "-j4", "-j 4".
struct GnuOption {
  const OptionSpec* Spec = nullptr;  // nullptr: not in the option table
  std::string Spelling;              // "--freq", "-j": how messages name it
  bool HasValue = false;
  bool ValueMissing = false;  // a valued option last on the line
  std::string Value;
};

// Reads the GNU option at arguments[i], moving i past a value taken from the
// next argument; nothing when arguments[i] is no GNU option ("--" is none).
std::optional<GnuOption> ReadGnuOption(const std::vector<std::string>& arguments, std::size_t& i) {
  const std::string& argument = arguments[i];
  GnuOption option;
  if (StartsWith(argument, "--") && argument.size() > 2) {
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    option.Spec = FindLongOption(name);
    option.Spelling = "--" + name;
    if (equals != std::string::npos) {
      option.HasValue = true;
      option.Value = argument.substr(equals + 1);
    }
  } else if (argument.size() >= 2 && argument[0] == '-' && argument[1] != '-') {
    // An unknown letter is an option too ("-V"), refused as one.
    option.Spec = FindShortOption(argument[1]);
    option.Spelling = argument.substr(0, 2);
    if (argument.size() > 2) {
      option.HasValue = true;
      option.Value = argument.substr(2);
    }
  } else {
    return std::nullopt;
  }
  // A valued option takes its value from the next argument when it has none,
  // and has an empty one when nothing follows.
  if (option.Spec != nullptr && option.Spec->Value != OptionValue::None && !option.HasValue) {
    option.HasValue = true;
    option.ValueMissing = i + 1 >= arguments.size();
    if (!option.ValueMissing) option.Value = arguments[++i];
  }
  return option;
}

// The number of a GNU value: the whole of it, inside the option's range.
int GnuNumber(const GnuOption& option) {
  const int number = StrToInt(option.Value);
  if (number < option.Spec->Min || number > option.Spec->Max) {
    throw CommandLineError("'" + option.Value + "' is out of range for " + option.Spelling + " (" +
                           std::to_string(option.Spec->Min) + " to " + std::to_string(option.Spec->Max) + ")");
  }
  return number;
}

// The number of a slash value: its first SlashDigits characters, clamped.
int SlashNumber(const OptionSpec& spec, const std::string& value) {
  const std::string digits = spec.SlashDigits == 0 ? value : value.substr(0, spec.SlashDigits);
  int number = 0;
  try {
    number = StrToInt(digits);
  } catch (const stream::ConversionError&) {
    throw stream::ConversionError("'" + value + "' is not a valid integer value");  // the whole value, not the slice
  }
  return number < spec.Min ? spec.Min : number > spec.Max ? spec.Max : number;
}

void ApplyGnuOption(const OptionTarget& target, const GnuOption& option) {
  if (option.Spec == nullptr) {
    if (IsFrontEndOption(option.Spelling.substr(2)) && !option.HasValue) return;
    throw CommandLineError("unknown option " + option.Spelling + " (ondrix --help lists the options)");
  }
  if (option.ValueMissing || (option.Spec->Value == OptionValue::Number && option.Value.empty())) {
    throw CommandLineError(option.Spelling + " needs a value (ondrix --help lists the options)");
  }
  OptionArgument argument;
  switch (option.Spec->Value) {
    case OptionValue::None:
      if (option.HasValue) throw CommandLineError(option.Spelling + " takes no value");
      break;
    case OptionValue::Number:
      argument.Text = option.Value;
      argument.Number = GnuNumber(option);
      break;
    case OptionValue::Text:
      argument.Text = option.Value;
      break;
  }
  option.Spec->Apply(target, argument);
}

// Applies every slash option that the argument starts with; false when none does.
bool ApplySlashOptions(const OptionTarget& target, const std::string& argument) {
  const std::string lower = LowerCase(argument);
  bool matched = false;
  for (const OptionSpec& spec : OptionTable()) {
    if (lower.substr(0, spec.SlashLength) != spec.Slash) continue;
    matched = true;
    OptionArgument value;
    if (spec.Value != OptionValue::None) value.Text = argument.substr(spec.Slash.size());
    if (spec.Value == OptionValue::Number) value.Number = SlashNumber(spec, value.Text);
    spec.Apply(target, value);
  }
  return matched;
}

// True when the argument is an existing regular file; its name goes to
// options.ExtraNames when its folder is the source folder, the argument to
// options.OtherFolderFiles otherwise.
bool TakeAsFile(const CommandLine& commandLine, const std::string& argument, UnattendedOptions& options) {
  std::error_code error;
  const fs::path path = FromStartFolder(commandLine, argument);
  if (!fs::is_regular_file(path, error)) return false;
  const FolderAndName split = SplitAfterLastSlash(argument);
  const fs::path folder = FromStartFolder(commandLine, split.Folder);
  const fs::path sourceFolder = FromStartFolder(commandLine, commandLine.SourceFolder);
  if (fs::equivalent(folder, sourceFolder, error)) {
    options.ExtraNames.push_back(split.Name);
  } else {
    options.OtherFolderFiles.push_back(argument);
  }
  return true;
}

// An argument that is neither an option nor a regular file: a file that
// cannot be compressed, with the reason ("No such file or directory", "is a
// folder", ...).
void RefuseArgument(const CommandLine& commandLine, const std::string& argument, UnattendedOptions& options) {
  options.UnusableFiles.push_back({argument, WhyNotARegularFile(FromStartFolder(commandLine, argument).string())});
}

// Whether anything exists at the argument's path (a dangling link included).
bool NamesAPath(const CommandLine& commandLine, const std::string& argument) {
  std::error_code error;
  return fs::exists(fs::symlink_status(FromStartFolder(commandLine, argument), error));
}

// A slash option is written "/" and a word of letters (digits after the first,
// for "/OutputMP3"), optionally "=" and a value ("/Delete", "/freq=2",
// "/dest=/out/mp3"), or is "/?". Anything else that begins with "/"
// ("/deleted_takes/old.wav", "/monologue/x.wav", "/take.wav") is a path.
bool IsSlashOptionWord(const std::string& argument) {
  if (argument == "/?") return true;
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (argument.size() < 2 || argument.front() != '/' || !letter(argument[1])) return false;
  const std::size_t end = std::min(argument.find('='), argument.size());
  return std::all_of(argument.begin() + 2, argument.begin() + static_cast<std::ptrdiff_t>(end),
                     [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine commandLine;
  commandLine.StartFolder = CurrentFolder();
  bool endOfOptions = false;
  for (const std::string& argument : arguments) {
    if (!endOfOptions && argument == "--headless") {
      commandLine.Headless = true;
      continue;
    }
    if (!endOfOptions && argument == "--version") commandLine.Version = true;
    if (argument == "--") endOfOptions = true;
    commandLine.Arguments.push_back(argument);
  }
  const std::vector<std::string>& args = commandLine.Arguments;
  if (args.empty()) return commandLine;
  bool help = args.front() == "/?";
  for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
    help = help || args[i] == "--help" || args[i] == "-h";
  }
  if (help) {
    commandLine.Kind = StartKind::HelpOnly;
    return commandLine;
  }
  commandLine.Kind = StartKind::Unattended;
  endOfOptions = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!endOfOptions && args[i] == "--") {
      endOfOptions = true;
      continue;
    }
    if (!endOfOptions && ReadGnuOption(args, i)) continue;
    commandLine.SourceIndex = i;
    commandLine.HasSource = true;
    const FolderAndName source = SplitAfterLastSlash(args[i]);
    commandLine.SourceFolder = source.Folder;
    commandLine.FileMask = source.Name;
    break;
  }
  return commandLine;
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  return ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}

namespace {

// A constant bit rate must be one that the target rate's MPEG version has; the
// rate may come after it on the line, so this is checked at the end.
void CheckBitRate(const Settings& settings, const UnattendedOptions& options) {
  if (options.BitRateOption.empty()) return;
  const std::vector<int> allowed = AllowedBitRates(settings.RateIndex);
  if (std::find(allowed.begin(), allowed.end(), settings.BitRate) != allowed.end()) return;
  std::string list;
  for (const int rate : allowed) list += (list.empty() ? "" : ", ") + std::to_string(rate);
  throw CommandLineError("'" + options.BitRateOption + "' is no bit rate at " +
                         std::to_string(RateOf(settings.RateIndex)) + " Hz: allowed are " + list + " kbit/s");
}

}  // namespace

UnattendedOptions ApplyCommandLine(Settings& settings, const CommandLine& commandLine, const FolderMover& moveFolder) {
  UnattendedOptions result;
  SetDefaults(settings);
  if (commandLine.HasSource && !commandLine.SourceFolder.empty()) moveFolder(commandLine.SourceFolder);
  const OptionTarget target{settings, result, commandLine};
  const std::vector<std::string>& args = commandLine.Arguments;
  bool endOfOptions = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (commandLine.HasSource && i == commandLine.SourceIndex) continue;
    const std::string& argument = args[i];
    if (!endOfOptions && argument == "--") {
      endOfOptions = true;
      continue;
    }
    if (!endOfOptions) {
      if (const std::optional<GnuOption> option = ReadGnuOption(args, i)) {
        ApplyGnuOption(target, *option);
        continue;
      }
    }
    if (TakeAsFile(commandLine, argument, result)) continue;
    // A path that exists is a file, whatever it looks like.
    if (endOfOptions || NamesAPath(commandLine, argument)) {
      RefuseArgument(commandLine, argument, result);
      continue;
    }
    if (argument.size() > 1 && argument.front() == '-') {
      throw CommandLineError("unknown option " + argument + " (ondrix --help lists the options)");
    }
    if (!IsSlashOptionWord(argument)) {
      RefuseArgument(commandLine, argument, result);
    } else if (!ApplySlashOptions(target, argument)) {
      result.Warnings.push_back("unknown option " + argument + " ignored (ondrix --help lists the options)");
    }
  }
  CheckBitRate(settings, result);
  // Checked after the options, so that a wrong option alone is named as such.
  if (!commandLine.HasSource) {
    throw CommandLineError("no source named: ondrix FOLDER/*.wav [OPTION]... (ondrix --help lists the options)");
  }
  return result;
}

const std::vector<std::string>& OptionList() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> entries;
    for (const OptionSpec& option : OptionTable()) entries.push_back(option.Listed);
    return entries;
  }();
  return list;
}

}  // namespace ondrix::app
