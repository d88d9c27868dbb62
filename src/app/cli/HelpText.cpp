// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/HelpText.h"

#include <cctype>
#include <cstddef>
#include <sstream>
#include <vector>

#include "app/core/OptionTable.h"

namespace ondrix::cli {

namespace {

// Builds the texts that a terminal start prints. HelpText walks the option table, has GnuSpelling
// form the left column with the value name from GnuValueName, and has Entry wrap the help text
// beside it; fixed lines and paragraphs follow. Widths are counted in bytes, so the columns line
// up for ASCII text. NeedsDisplayText stands apart and only joins fixed sentences.
constexpr std::size_t kWidth = 80;
constexpr std::size_t kHelpColumn = 24;

// The value an option's GNU spelling shows: the range of the option list
// ("0...8"), else N for a number, FILE or DIR for a name.
std::string GnuValueName(const app::OptionSpec& option) {
  const std::size_t equals = option.Listed.find('=');
  // For a listed text such as "/freq=0...8" this keeps "0...8"; without an equals sign it stays
  // empty, and a number then shows as N.
  const std::string listed = equals == std::string::npos ? std::string() : option.Listed.substr(equals + 1);
  switch (option.Value) {
    case app::OptionValue::None:
      return "";
    case app::OptionValue::Number:
      return !listed.empty() && std::isdigit(static_cast<unsigned char>(listed.front())) ? listed : "N";
    case app::OptionValue::Text:
      return listed == "FILE" ? listed : "DIR";
  }
  return "";
}

// "  -j, --jobs=N" or "      --mono".
std::string GnuSpelling(const app::OptionSpec& option) {
  // Both prefixes are eight characters long, so the long names line up whether or not an option
  // has a short letter.
  std::string text = option.Short != 0 ? std::string("  -") + option.Short + ", --" : std::string("      --");
  text += option.Long;
  const std::string value = GnuValueName(option);
  if (!value.empty()) text += "=" + value;
  return text;
}

// The spelling, then the text's words filled into the help column; a
// spelling too long for its column has the text on the lines below.
std::string Entry(const std::string& spelling, const std::string& text) {
  std::vector<std::string> lines(1);
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    // With the column at 24 and the width at 80, a line holds up to 56 characters. The test for an
    // empty line lets a longer word stand alone instead of leaving a blank line before it.
    if (!lines.back().empty() && kHelpColumn + lines.back().size() + 1 + word.size() > kWidth) lines.emplace_back();
    lines.back() += (lines.back().empty() ? "" : " ") + word;
  }
  std::string entry = spelling;
  // At least one space must separate the columns: a spelling of 23 characters still shares its
  // line, one of 24 sends the text below.
  if (entry.size() + 1 > kHelpColumn) {
    entry += "\n" + std::string(kHelpColumn, ' ');
  } else {
    entry.resize(kHelpColumn, ' ');
  }
  for (std::size_t i = 0; i < lines.size(); ++i)
    entry += (i > 0 ? "\n" + std::string(kHelpColumn, ' ') : "") + lines[i];
  return entry + "\n";
}

}  // namespace

std::string HelpText() {
  std::string text =
      "Usage: ondrix SOURCE [OPTION]...\n"
      "Compresses the WAVE files that SOURCE names, a folder and a file mask such as\n"
      "~/Music/*.wav, into MP3. Without arguments Ondrix opens its window.\n"
      "\n"
      "Options (the slash spelling of each, as the window's list shows it, is in\n"
      "brackets):\n";
  for (const app::OptionSpec& option : app::OptionTable()) {
    text += Entry(GnuSpelling(option), option.Help + " [" + option.Listed + "]");
  }
  // These three do not come from the loop over the table; their spellings are written out with the
  // same indents so that they line up with its entries.
  text += Entry("  -h, --help", "this list [/?]");
  text += Entry("      --version", "the version, the libraries' versions and the licence");
  text += Entry("      --headless", "use the terminal even when there is a display");
  text +=
      "\n"
      "A GNU spelling (--freq=2, --dest DIR, -j 4) reads its whole value and refuses\n"
      "one out of range; a slash spelling (/freq=2) keeps the window's reading.\n"
      "Names take any letter case; -- ends the options. Files that a shell expanded\n"
      "from an unquoted mask join the selection: ondrix ~/Music/*.wav --mono\n"
      "\n"
      "Beside the source, song.wav gives song!.wav (MP3 in a WAVE file) and\n"
      "song!!s.mp3; with --dest=DIR it gives DIR/song.wav and DIR/song!s.mp3.\n"
      "Settings of the window: $XDG_CONFIG_HOME/Ondrix/Ondrix.ini\n"
      "(~/.config/Ondrix/Ondrix.ini); the command line does not read them.\n"
      "\n"
      "Exit status: 0 every file compressed, 1 a file failed, 2 a bad command line\n"
      "or nothing to compress, 130 interrupted.\n"
      "Ondrix is free software under the GNU GPL, version 3 or later.\n";
  return text;
}

std::string NeedsDisplayText(bool displayFound) {
  // ChooseFrontEnd picks the terminal despite a display only for --headless, so displayFound alone
  // decides which reason is given.
  const std::string why = displayFound ? "ondrix: --headless: the window is not opened.\n"
                                       : "ondrix: the window needs a display, and none was found (DISPLAY,\n"
                                         "WAYLAND_DISPLAY and QT_QPA_PLATFORM are not set).\n";
  return why +
         "To compress from the command line: ondrix FOLDER/*.wav [OPTION]...\n"
         "ondrix --help lists the options.\n";
}

}  // namespace ondrix::cli
