// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/SettingsFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <vector>

#include "app/core/AppErrors.h"
#include "app/core/Conversions.h"

namespace ondrix::app {

namespace {

// Finds, reads and writes the settings file as key=value text. Reading loads the whole file,
// splits it into lines and looks each key up on its own, so the order of lines matters only when a
// key occurs twice. Writing builds the full text in memory and then sends it to the file. The key
// names are the contract between ReadSettingsFile and SettingsFileText and must be spelled alike
// in both. Newer keys fall back to defaults, while a bad number under Frequency or Priority stops
// the reading with an exception.
std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return "/";
}

// Lines end at CR LF, at a lone LF or at a lone CR, as a hand-edited file may have them.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // Skips the LF of a CR LF pair, so "a\r\nb" gives two lines and not an empty one between
      // them.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // Keeps a last line that has no line end; text that ends with a line end adds no empty entry.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Cuts at the first "=" only, so "OutDir=/a=b" yields "/a=b". A missing key and a key with nothing
// after its "=" both return the empty string, and callers cannot tell them apart.
std::string ValueOf(const std::vector<std::string>& lines, const std::string& key) {
  for (const std::string& line : lines) {
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos && SameTextIgnoringCase(line.substr(0, equals), key)) {
      return line.substr(equals + 1);
    }
  }
  return {};
}

int NumberOr(const std::string& text, int otherwise) {
  try {
    return StrToInt(text);
  } catch (const std::exception&) {
    return otherwise;
  }
}

// Reads until read returns 0 instead of asking for the size first. The fail helper takes its
// reason from errno, so errno must still hold the failed call's value when fail runs.
std::string ReadWholeFile(const std::string& fileName) {
  const auto fail = [&]() -> std::string {
    throw InOutError("Cannot read the settings file '" + fileName + "': " + std::strerror(errno));
  };
  const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail();
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      // close may overwrite errno, which would put the wrong reason in the message.
      const int saved = errno;
      close(fd);
      errno = saved;
      return fail();
    }
    if (count == 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  close(fd);
  return text;
}

// Replaces an outlying value instead of moving it to the nearest bound: a Priority of 1 loads as
// DefaultPriority, 8, where ClampPriority would give 2.
int InRangeOr(int value, int lowest, int highest, int otherwise) {
  return value >= lowest && value <= highest ? value : otherwise;
}

// The keys after the thirteen lines: a missing or unreadable one leaves the default.
const char* const kWindowKeys[] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};

// The four values stand or fall together: one missing or unreadable number resets the whole place
// to unknown, so a window is never placed from a mix of file values and zeros. Negative left and
// top values are kept, but a width or height of 0 or less also resets it.
void ReadWindowPlace(const std::vector<std::string>& lines, Settings::WindowPlace& place) {
  int values[4] = {};
  for (int i = 0; i < 4; ++i) {
    try {
      values[i] = StrToInt(ValueOf(lines, kWindowKeys[i]));
    } catch (const std::exception&) {
      place = {};
      return;
    }
  }
  place = {values[0], values[1], values[2], values[3]};
  if (!place.Known()) place = {};
}

// FilesAtOnce: "Automatic" or a count; anything else, a missing key included,
// is Automatic, so that an older or hand-edited file never stops the reading.
int FilesAtOnceOf(const std::string& value) {
  // Four digits at most keep the sum below 10000, so it cannot overflow. The word "Automatic" is
  // longer and leaves here as well.
  if (value.empty() || value.size() > 4) return AutomaticFilesAtOnce;
  int count = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return AutomaticFilesAtOnce;
    count = count * 10 + (c - '0');
  }
  // "1024" is taken, "1025" becomes Automatic, and "0" is already the Automatic value.
  return count <= MaxFilesAtOnce ? count : AutomaticFilesAtOnce;
}

std::string FilesAtOnceText(int filesAtOnce) {
  return filesAtOnce > 0 ? std::to_string(filesAtOnce) : std::string("Automatic");
}

}  // namespace

std::string DefaultSettingsFileName() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string base = (config != nullptr && config[0] == '/') ? std::string(config) : HomeFolder() + "/.config";
  return base + "/Ondrix/Ondrix.ini";
}

// Changes the current folder of the whole process, so relative file names used afterwards resolve
// against the new folder. If chdir fails, SourceFolder keeps its old value.
void EnterFolder(Settings& settings, const std::string& folder) {
  if (chdir(folder.c_str()) != 0) {
    throw InOutError("Cannot enter the folder '" + folder + "': " + std::strerror(errno));
  }
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  // Asking the system after the move turns a relative name into an absolute path; the name as
  // given is used only when that query fails.
  settings.SourceFolder = error ? folder : current.string();
}

// SetDefaults copies SourceFolder into OutputFolder, so SourceFolder must be set before this runs.
// If the save throws, the settings already hold the defaults.
void InitSettingsFile(Settings& settings, bool force, const std::string& settingsFileName) {
  if (!force && std::filesystem::exists(settingsFileName)) return;
  SetDefaults(settings);
  if (!force) SaveSettingsFile(settings, settingsFileName);
}

bool ReadSettingsFile(Settings& settings, const std::string& settingsFileName, bool withFolder,
                      const FolderMover& moveFolder) {
  if (!std::filesystem::exists(settingsFileName)) return false;
  // The file is read completely before a field is assigned, so a read error leaves the settings
  // untouched.
  const std::vector<std::string> lines = SplitLines(ReadWholeFile(settingsFileName));
  const auto value = [&](const char* key) { return ValueOf(lines, key); };

  // A rate that is no row of the table loads as the default; so does an
  // unreadable one before its error is shown, so the settings never lack a rate.
  settings.RateIndex = DefaultFrequency;
  settings.RateIndex =
      InRangeOr(StrToInt(value("Frequency")), 0, static_cast<int>(RateTable.size()) - 1, DefaultFrequency);
  settings.Stereo = StrToBool(value("Stereo"));
  settings.Quick = StrToBool(value("Quick"));
  settings.OutputWav = StrToBool(value("OutputWav"));
  settings.OutputMp3 = StrToBool(value("OutputMP3"));
  settings.DeleteAfterCompress = StrToBool(value("DeleteAfterCompress"));
  settings.MakeExcerpt = StrToBool(value("Sample"));
  settings.ExcerptStart = value("StartSample");
  settings.ExcerptEnd = value("EndSapmple");
  if (withFolder) {
    const std::string sourceFolder = value("InDir");
    // May throw when the folder cannot be entered; the fields above are then already loaded and
    // those below keep their previous values.
    if (!sourceFolder.empty()) moveFolder(sourceFolder);
  }
  settings.OutputsBesideSources = StrToBool(value("SameDestinationDir"));
  settings.OutputFolder = value("OutDir");
  settings.PriorityPosition = InRangeOr(StrToInt(value("Priority")), 2, 8, DefaultPriority);
  // Keys after the thirteen lines: a file without one keeps the setting's default.
  settings.MoveToTrash = StrToBool(value("MoveToTrash"));
  settings.FilesAtOnce = FilesAtOnceOf(value("FilesAtOnce"));
  settings.SkipExisting = StrToBool(value("SkipExisting"));
  // A bit rate or quality that is no number reads as Automatic too.
  settings.BitRate = NumberOr(value("BitRate"), 0);
  // Only the number is parsed here. A value such as 12 is stored as it is, and EffectiveVbrQuality
  // treats it as -1 when it is used.
  settings.VbrQuality = NumberOr(value("VbrQuality"), -1);
  settings.WholeFiles = StrToBool(value("WholeFiles"));
  ReadWindowPlace(lines, settings.MainWindowPlace);
  return true;
}

// Starts with the thirteen fixed lines in their set order, so a new key belongs after them and
// needs a matching lookup in ReadSettingsFile.
std::string SettingsFileText(const Settings& settings) {
  std::string text;
  const auto line = [&](const char* key, const std::string& value) {
    text += key;
    text += '=';
    text += value;
    text += "\r\n";
  };
  line("Frequency", std::to_string(settings.RateIndex));
  line("Stereo", BoolToStr(settings.Stereo));
  line("Quick", BoolToStr(settings.Quick));
  line("OutputWav", BoolToStr(settings.OutputWav));
  line("OutputMp3", BoolToStr(settings.OutputMp3));
  line("DeleteAfterCompress", BoolToStr(settings.DeleteAfterCompress));
  line("Sample", BoolToStr(settings.MakeExcerpt));
  line("StartSample", settings.ExcerptStart);
  line("EndSapmple", settings.ExcerptEnd);
  line("InDir", settings.SourceFolder);
  line("SameDestinationDir", BoolToStr(settings.OutputsBesideSources));
  line("OutDir", settings.OutputFolder);
  line("Priority", std::to_string(settings.PriorityPosition));
  line("MoveToTrash", BoolToStr(settings.MoveToTrash));
  line("FilesAtOnce", FilesAtOnceText(settings.FilesAtOnce));
  line("SkipExisting", BoolToStr(settings.SkipExisting));
  line("BitRate", std::to_string(settings.BitRate));
  line("VbrQuality", std::to_string(settings.VbrQuality));
  line("WholeFiles", BoolToStr(settings.WholeFiles));
  // An unknown place writes no window keys, which ReadWindowPlace then reads back as unknown.
  if (settings.MainWindowPlace.Known()) {
    const Settings::WindowPlace& place = settings.MainWindowPlace;
    const int values[4] = {place.Left, place.Top, place.Width, place.Height};
    for (int i = 0; i < 4; ++i) line(kWindowKeys[i], std::to_string(values[i]));
  }
  return text;
}

void SaveSettingsFile(const Settings& settings, const std::string& settingsFileName) {
  // Always throws, and the code after each call relies on that: it would otherwise go on with a
  // bad descriptor or count.
  const auto fail = [&](const std::string& reason) {
    throw InOutError("Cannot write the settings file '" + settingsFileName + "': " + reason);
  };
  const std::filesystem::path folder = std::filesystem::path(settingsFileName).parent_path();
  std::error_code error;
  // A bare file name has an empty parent path, so there is no folder to create.
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (error) fail(error.message());
  const int fd = open(settingsFileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail(std::strerror(errno));
  const std::string text = SettingsFileText(settings);
  std::size_t written = 0;
  while (written < text.size()) {
    // write may accept fewer bytes than asked, so each pass continues at the first byte not yet
    // written.
    const ssize_t count = write(fd, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      const int saved = errno;
      close(fd);
      fail(std::strerror(saved));
    }
    written += static_cast<std::size_t>(count);
  }
  // Some file systems report a failed write only at close, so its result counts as part of the
  // save.
  if (close(fd) != 0) fail(std::strerror(errno));
}

}  // namespace ondrix::app
