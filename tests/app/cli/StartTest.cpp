// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds of start through the real program in a terminal.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../core/TempFolder.h"
#include "RunOndrix.h"
#include "app/core/OptionTable.h"

using namespace ondrix::app;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(TerminalStart, HelpListsEveryOption) {
  for (const char* help : {"/?", "--help", "-h"}) {
    TempFolder work;
    const ProgramRun run = RunOndrix(work.Path(), {help, "/mono"});
    EXPECT_EQ(run.status, 0) << help;
    for (const char* option : {"/Freq=0...8", "/mono", "/NoQuick", "/OutputMP3", "/OutputBoth", "/Delete",
                               "/Priority=2...8", "/Dest=dest_path", "/noMinimize"}) {
      EXPECT_TRUE(Contains(run.out, option)) << help << " " << option;
    }
    // GNU spellings first, every option's GNU name, within 80 columns.
    for (const OptionSpec& option : OptionTable()) {
      EXPECT_TRUE(Contains(run.out, "--" + option.Long)) << help << " --" << option.Long;
    }
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    // The terminal never writes the settings file.
    EXPECT_FALSE(std::filesystem::exists(work / "config")) << help;
  }
}

TEST(TerminalStart, VersionAndInteractiveWithoutDisplay) {
  TempFolder work;
  ProgramRun run = RunOndrix(work.Path(), {"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(Contains(run.out, "ondrix 0.")) << run.out;
  for (const char* part : {"libmp3lame ", "libmpg123 ", "libsoxr ", "TagLib ", "GNU GPL version 3 or later"}) {
    EXPECT_TRUE(Contains(run.out, part)) << run.out;
  }

  run = RunOndrix(work.Path(), {});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(Contains(run.err, "needs a display")) << run.err;
  EXPECT_TRUE(Contains(run.err, "ondrix FOLDER/*.wav")) << run.err;

  // With a display, --headless declined the window: no display is missing.
  run = RunOndrix(work.Path(), {"--headless"}, "", "", "DISPLAY=:99");
  EXPECT_EQ(run.status, 2);
  EXPECT_FALSE(Contains(run.err, "none was found")) << run.err;
  EXPECT_TRUE(Contains(run.err, "--headless")) << run.err;
  EXPECT_TRUE(Contains(run.err, "ondrix FOLDER/*.wav")) << run.err;
  EXPECT_FALSE(std::filesystem::exists(work / "config"));
}

#ifdef ONDRIX_WINDOWS_MODULE
// A display that is set but out of reach: one line pointing at --headless, no abort.
TEST(TerminalStart, AnUnreachableDisplayExitsWithTwo) {
  TempFolder work;
  std::ofstream(work / "t1.wav") << "";
  const ProgramRun run = RunOndrix(work.Path(), {"t1.wav"}, "", "", "DISPLAY=:941");
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_TRUE(Contains(run.err, "ondrix: the windows cannot be opened (could not connect to display :941)")) << run.err;
  EXPECT_TRUE(Contains(run.err, "--headless")) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}
#endif

// The version and the option list are the whole answer: output that cannot
// be written (closed, or a full device) is no success.
TEST(TerminalStart, UnwritableStandardOutputIsAFailure) {
  TempFolder work;
  for (const char* args : {"--version >&-", "--version >/dev/full", "--help --headless >/dev/full"}) {
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + ShellQuote(ONDRIX_PROGRAM) +
                                " " + args + " 2>" + ShellQuote(work / "err.txt");
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << args << " " << raw;
    EXPECT_TRUE(Contains(ReadText(work / "err.txt"), "cannot write to standard output")) << args;
  }
}

TEST(TerminalStart, BadCommandLinesExitWithTwo) {
  TempFolder work;
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"*.wav", "/freq=1x"}, "'1x' is not a valid integer value"},
      {{"*.wav", "--priority="}, "--priority needs a value"},
      // A GNU option whose value is missing at the end of the line is named.
      {{"*.wav", "--freq"}, "--freq needs a value"},
      {{"song.wav", "--dest"}, "--dest needs a value"},
      {{"song.wav", "--dest=-"}, "the outputs cannot go to standard output"},
      {{"-V"}, "unknown option -V"},
      {{"missing/*.wav"}, "missing/"},
      {{"*.wav", "/freq=abc"}, "'abc' is not a valid integer value"},
      {{"*.wav", "--freq=123"}, "'123' is out of range for --freq (0 to 8)"},
      {{"*.wav", "--priority=12"}, "'12' is out of range for --priority (2 to 8)"},
      {{"*.wav", "--bogus"}, "unknown option --bogus"},
      {{"--mono"}, "no source named"},
      // Options alone: a wrong one is named before the missing source.
      {{"--freq=123"}, "'123' is out of range for --freq (0 to 8)"},
      {{"--bogus"}, "unknown option --bogus"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunOndrix(work.Path(), c.args);
    EXPECT_EQ(run.status, 2) << c.args[1 % c.args.size()];
    EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
  }
}

}  // namespace
