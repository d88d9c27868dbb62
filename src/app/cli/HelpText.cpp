#include "app/cli/HelpText.h"

#include <cstddef>
#include <vector>

#include "app/core/OptionTable.h"

namespace ondrix::cli {

std::string HelpText() {
  std::string text =
      "Usage: ondrix SOURCE [OPTION]...\n"
      "Compresses the WAVE files that SOURCE names, a folder and a file mask such as\n"
      "~/Music/*.wav, into MP3. Without arguments Ondrix opens its window.\n"
      "\n"
      "Command line options:\n";
  for (const app::OptionSpec& option : app::OptionTable()) {
    std::string entry = "  " + option.Listed;
    entry.resize(21, ' ');
    text += entry + option.Help + "\n";
  }
  text +=
      "\n"
      "The options also take the GNU spellings (--freq=2, --mono, --dest=DIR or\n"
      "--dest DIR, ...) and any letter case; a GNU spelling reads its whole value\n"
      "and refuses one out of range. -- ends the options. Files that a shell\n"
      "expanded from an unquoted mask join the selection: ondrix ~/Music/*.wav --mono\n"
      "  -h, --help         this list\n"
      "  --version          the version\n"
      "  --headless         use the terminal even when there is a display\n"
      "\n"
      "Beside the source, song.wav gives song!.wav (MP3 in a WAVE file) and\n"
      "song!!s.mp3; with /Dest=DIR it gives DIR/song.wav and DIR/song!s.mp3.\n"
      "Settings of the window: $XDG_CONFIG_HOME/Ondrix/Ondrix.ini\n"
      "(~/.config/Ondrix/Ondrix.ini); the command line does not read them.\n"
      "\n"
      "Exit status: 0 every file compressed, 1 a file failed, 2 a bad command line\n"
      "or nothing to compress, 130 interrupted.\n";
  return text;
}

std::string NeedsDisplayText(bool displayFound) {
  const std::string why = displayFound ? "ondrix: --headless: the window is not opened.\n"
                                       : "ondrix: the window needs a display, and none was found (DISPLAY,\n"
                                         "WAYLAND_DISPLAY and QT_QPA_PLATFORM are not set).\n";
  return why +
         "To compress from the command line: ondrix FOLDER/*.wav [OPTION]...\n"
         "ondrix --help lists the options.\n";
}

}  // namespace ondrix::cli
