#include "app/core/CommandLine.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/core/Conversions.h"
#include "app/core/Paths.h"
#include "codecs/Mp3Frames.h"
#include "stream/EConvertError.h"

namespace fs = std::filesystem;

namespace {

std::string CurrentFolder() {
  std::error_code error;
  const fs::path current = fs::current_path(error);
  return error ? std::string() : current.string();
}

fs::path FromStartFolder(const TCommandLine& commandLine, const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  return fs::path(commandLine.StartFolder) / path;
}

// True when the argument is an existing file (never an option); its name goes
// to options.ExtraNames when its folder is the source folder, the argument to
// options.OtherFolderFiles otherwise.
bool TakeAsFile(const TCommandLine& commandLine, const std::string& argument,
                TUnattendedOptions& options) {
  std::error_code error;
  const fs::path path = FromStartFolder(commandLine, argument);
  if (!fs::is_regular_file(path, error)) return false;
  const TFolderAndName split = SplitAfterLastSlash(argument);
  const fs::path folder = FromStartFolder(commandLine, split.Folder);
  const fs::path sourceFolder = FromStartFolder(commandLine, commandLine.SourceFolder);
  if (fs::equivalent(folder, sourceFolder, error)) {
    options.ExtraNames.push_back(split.Name);
  } else {
    options.OtherFolderFiles.push_back(argument);
  }
  return true;
}

struct TOption {
  const char* Text;
  std::size_t Length;  // characters compared: one more than the text for the two whole-word options
  std::function<void(TSettings&, TUnattendedOptions&, const std::string& argument)> Apply;
};

std::vector<TOption> Options(const TCommandLine& commandLine) {
  return {
      {"/freq=", 6,
       [](TSettings& s, TUnattendedOptions&, const std::string& a) {
         s.Frequency = ClampFrequency(StrToInt(a.substr(6, 2)));
       }},
      {"/mono", 5, [](TSettings& s, TUnattendedOptions&, const std::string&) { s.Stereo = false; }},
      {"/noquick", 8,
       [](TSettings& s, TUnattendedOptions&, const std::string&) { s.Quick = false; }},
      {"/outputmp3", 11,
       [](TSettings& s, TUnattendedOptions&, const std::string&) {
         s.OutputWav = false;
         s.OutputMp3 = true;
       }},
      {"/outputboth", 12,
       [](TSettings& s, TUnattendedOptions&, const std::string&) { s.OutputMp3 = true; }},
      {"/delete", 7,
       [](TSettings& s, TUnattendedOptions&, const std::string&) {
         s.DeleteAfterCompress = true;
       }},
      {"/priority=", 10,
       [](TSettings& s, TUnattendedOptions&, const std::string& a) {
         s.Priority = ClampPriority(StrToInt(a.substr(10, 1)));
       }},
      {"/dest=", 6,
       [&commandLine](TSettings& s, TUnattendedOptions&, const std::string& a) {
         s.SameDestinationDir = false;
         const std::string dest = a.substr(6);
         s.OutDir = dest.empty() ? dest : FromStartFolder(commandLine, dest).string();
       }},
      {"/nominimize", 11,
       [](TSettings&, TUnattendedOptions& o, const std::string&) { o.NoMinimize = true; }},
      // A constant bit rate, or a variable one: the later of the two wins.
      {"/bitrate=", 9,
       [](TSettings& s, TUnattendedOptions& o, const std::string& a) {
         s.BitRate = StrToInt(a.substr(9));
         s.VbrQuality = -1;
         o.BitRateOption = a;
       }},
      {"/vbr=", 5,
       [](TSettings& s, TUnattendedOptions&, const std::string& a) {
         const int quality = StrToInt(a.substr(5));
         if (quality < kBestVbrQuality || quality > kSmallestVbrQuality) {
           throw EConvertError("'" + a.substr(5) +
                               "' is not a VBR quality: allowed are 0 (best) to 9 (smallest)");
         }
         s.VbrQuality = quality;
       }},
  };
}

// A constant bit rate must be one the target rate's MPEG version has; the
// rate may come after it on the line, so this is checked at the end.
void CheckBitRate(const TSettings& settings, const TUnattendedOptions& options) {
  if (settings.VbrQuality >= 0 || options.BitRateOption.empty()) return;
  const std::vector<int> allowed = AllowedBitRates(settings.Frequency);
  if (std::find(allowed.begin(), allowed.end(), settings.BitRate) != allowed.end()) return;
  std::string list;
  for (const int rate : allowed) list += (list.empty() ? "" : ", ") + std::to_string(rate);
  throw EConvertError("'" + options.BitRateOption.substr(9) + "' is not a bit rate at " +
                      std::to_string(RateOf(settings.Frequency)) + " Hz: allowed are " + list + " kbit/s");
}

// "--name..." is "/name..."; a valued GNU option may take its value from the
// next argument ("--dest DIR"), and has an empty one when nothing follows.
std::string WindowsSpelling(const std::vector<std::string>& arguments, std::size_t& i) {
  const std::string& argument = arguments[i];
  if (argument.rfind("--", 0) != 0) return argument;
  std::string option(1, '/');
  option.append(argument, 2, std::string::npos);
  const std::string lower = LowerCase(option);
  if (lower == "/freq" || lower == "/priority" || lower == "/dest" || lower == "/bitrate" || lower == "/vbr") {
    return option + "=" + (i + 1 < arguments.size() ? arguments[++i] : std::string());
  }
  return option;
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  TCommandLine commandLine;
  commandLine.StartFolder = CurrentFolder();
  for (const std::string& argument : arguments) {
    if (argument == "--headless") {
      commandLine.Headless = true;
      continue;
    }
    if (argument == "--version") commandLine.Version = true;
    commandLine.Arguments.push_back(argument);
  }
  const std::vector<std::string>& args = commandLine.Arguments;
  if (args.empty()) return commandLine;
  bool help = args.front() == "/?";
  for (const std::string& argument : args) help = help || argument == "--help" || argument == "-h";
  if (help) {
    commandLine.Kind = TStartKind::HelpOnly;
    return commandLine;
  }
  commandLine.Kind = TStartKind::Unattended;
  const TFolderAndName source = SplitAfterLastSlash(args.front());
  commandLine.SourceFolder = source.Folder;
  commandLine.FileMask = source.Name;
  return commandLine;
}

TCommandLine ParseCommandLine(int argc, const char* const* argv) {
  return ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}

TUnattendedOptions ApplyCommandLine(TSettings& settings, const TCommandLine& commandLine,
                                    const TFolderMover& moveFolder) {
  TUnattendedOptions result;
  SetDefaults(settings);
  if (!commandLine.SourceFolder.empty()) moveFolder(commandLine.SourceFolder);
  const std::vector<TOption> options = Options(commandLine);
  const std::vector<std::string>& args = commandLine.Arguments;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (TakeAsFile(commandLine, args[i], result)) continue;
    const std::string argument = WindowsSpelling(args, i);
    for (const TOption& option : options) {
      if (LowerCase(argument.substr(0, option.Length)) == option.Text) {
        option.Apply(settings, result, argument);
      }
    }
  }
  CheckBitRate(settings, result);
  return result;
}

const std::vector<std::string>& OptionList() {
  static const std::vector<std::string> list = {
      "/Freq=0...8", "/mono",           "/NoQuick",        "/OutputMP3",  "/OutputBoth",
      "/Delete",     "/Priority=2...8", "/Dest=dest_path", "/noMinimize",
      "/Bitrate=kbit/s", "/VBR=0...9",
  };
  return list;
}
