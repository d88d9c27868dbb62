#include "app/cli/HelpText.h"

#include <cstddef>
#include <vector>

#include "app/core/CommandLine.h"

namespace {

// One line of explanation for each entry of OptionList(), in its order.
const std::vector<std::string>& Explanations() {
  static const std::vector<std::string> lines = {
      "sample rate: 0 48000, 1 44100 (default), 2 32000, 3 24000, 4 22050,\n"
      "                     5 16000, 6 12000, 7 11025, 8 8000 Hz",
      "one channel (default: stereo)",
      "slow, high-quality encoding (default: quick)",
      "write only the raw .mp3 file",
      "write both the MP3 WAVE file and the raw .mp3 file",
      "delete each source once every output of it is complete",
      "worker priority: 2 time critical, 3 highest, 4 higher, 5 normal,\n"
      "                     6 lower, 7 lowest, 8 idle (default)",
      "write the outputs into this folder (default: beside each source)",
      "windows only: the progress window cannot be sent to the tray",
      "constant bit rate: 32 to 320 kbit/s at 32000-48000 Hz, 8 to 160 at\n"
      "                     8000-24000 Hz (default: 64 kbit/s a channel, less below 32000 Hz)",
      "variable bit rate at quality 0 (best) to 9 (smallest)",
  };
  return lines;
}

}  // namespace

std::string HelpText() {
  std::string text =
      "Usage: ondrix SOURCE [OPTION]...\n"
      "Compresses the WAVE files that SOURCE names, a folder and a file mask such as\n"
      "~/Music/*.wav, into MP3. Without arguments Ondrix opens its window.\n"
      "\n"
      "Command line options:\n";
  const std::vector<std::string>& options = OptionList();
  for (std::size_t i = 0; i < options.size(); ++i) {
    std::string option = "  " + options[i];
    option.resize(21, ' ');
    text += option + Explanations()[i] + "\n";
  }
  text +=
      "\n"
      "The options also take the GNU spellings (--freq=2, --mono, --dest=DIR or\n"
      "--dest DIR, ...) and any letter case. Files that a shell expanded from an\n"
      "unquoted mask join the selection: ondrix ~/Music/*.wav --mono\n"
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

std::string NeedsDisplayText() {
  return "ondrix: the window needs a display, and none was found (DISPLAY,\n"
         "WAYLAND_DISPLAY and QT_QPA_PLATFORM are not set).\n"
         "To compress from the command line: ondrix FOLDER/*.wav [OPTION]...\n"
         "ondrix --help lists the options.\n";
}
