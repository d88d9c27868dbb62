// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/CommandLine.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "TempFolder.h"
#include "app/core/AppErrors.h"
#include "app/core/StartUp.h"

using namespace ondrix::app;

namespace {

// Checks how a list of arguments becomes settings in two steps: ParseCommandLine sorts the words
// and splits the source into folder and mask, then ApplyCommandLine changes a Settings in place
// and returns what concerns the unattended run. Tests of single options mostly go through Apply,
// which puts a source in front and keeps an exception as text, so that a table row can compare the
// error and the settings reached by then. The last two tests add a settings file and go through
// StartUpSettings and LoadStartSettings. Files are real ones in temporary folders, and one test
// changes the current folder of the whole process, so it has to put it back.
TEST(CommandLine, KindOfStart) {
  struct Case {
    std::vector<std::string> args;
    StartKind kind;
    // The expected source, cut after its last slash: "a/b/song.wav" gives "a/b/" and "song.wav".
    // Without a slash the folder stays empty and the whole word is the mask.
    std::string folder, mask;
  };
  // Position decides what a slash word means. "/?" asks for help when it comes first or right
  // after "--headless", but behind "/mono" it does not, because "/mono" in first place is itself
  // the source: folder "/", mask "mono". "--help" still counts behind a source. "/?x" is a mask,
  // since only the bare "/?" is help.
  const std::vector<Case> cases = {
      {{}, StartKind::Interactive, "", ""},
      {{"--headless"}, StartKind::Interactive, "", ""},
      {{"/?"}, StartKind::HelpOnly, "", ""},
      {{"/?", "/mono"}, StartKind::HelpOnly, "", ""},
      {{"--help"}, StartKind::HelpOnly, "", ""},
      {{"-h"}, StartKind::HelpOnly, "", ""},
      {{"/music/*.wav", "--help"}, StartKind::HelpOnly, "", ""},
      {{"--headless", "/?"}, StartKind::HelpOnly, "", ""},
      {{"/mono", "/?"}, StartKind::Unattended, "/", "mono"},
      {{"/music/*.wav"}, StartKind::Unattended, "/music/", "*.wav"},
      {{"/music/*.wav", "--headless", "/mono"}, StartKind::Unattended, "/music/", "*.wav"},
      {{"*.wav"}, StartKind::Unattended, "", "*.wav"},
      {{"a/b/song.wav"}, StartKind::Unattended, "a/b/", "song.wav"},
      {{"/?x"}, StartKind::Unattended, "/", "?x"},
      // GNU options may come before the source; "--" ends the options.
      {{"--mono", "--dest", "/out", "/music/*.wav"}, StartKind::Unattended, "/music/", "*.wav"},
      {{"--", "--mono"}, StartKind::Unattended, "", "--mono"},
      {{"--", "-h"}, StartKind::Unattended, "", "-h"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    // The first row has no arguments, and front() on an empty vector is undefined.
    const std::string name = c.args.empty() ? "(none)" : c.args.front();
    EXPECT_EQ(line.Kind, c.kind) << name;
    EXPECT_EQ(line.SourceFolder, c.folder) << name;
    EXPECT_EQ(line.FileMask, c.mask) << name;
  }
  EXPECT_TRUE(ParseCommandLine({"x", "--headless"}).Headless);
  // The source stays in Arguments as the first word, while "--headless" is taken out, so the
  // options begin at the second place.
  EXPECT_EQ(ParseCommandLine({"x", "--headless", "/mono"}).Arguments, (std::vector<std::string>{"x", "/mono"}));
  EXPECT_TRUE(ParseCommandLine({"--version"}).Version);
  // A double-dash option does not fill the source's place, unlike "/mono", which would be read as
  // a path.
  EXPECT_FALSE(ParseCommandLine({"--mono"}).HasSource);
  // Behind "--" the word is a file name, so the flag must stay off.
  EXPECT_FALSE(ParseCommandLine({"--", "--headless"}).Headless);
}

// What one run of Apply left behind. When ApplyCommandLine throws, options keeps its initial
// values, because the assignment is not reached, while settings holds whatever was changed before
// the throw.
struct Applied {
  Settings settings;
  UnattendedOptions options;
  std::string error;
  // The folders handed to the callback, in order. The callback only records them, so neither the
  // current folder nor SourceFolder is changed by it.
  std::vector<std::string> moves;
};

// Applies "SOURCE/*.wav" followed by the options, starting from the initial states.
Applied Apply(const std::vector<std::string>& options, const std::string& source = "/music/*.wav") {
  Applied applied;
  // A folder unlike the one in the source, so that a test can tell whether a value was taken
  // before or after the move to the source folder.
  applied.settings.SourceFolder = "/shown";
  // The source must come first: with an empty first place, a leading "/mono" among the options
  // would be taken as the source.
  std::vector<std::string> args = {source};
  args.insert(args.end(), options.begin(), options.end());
  const CommandLine line = ParseCommandLine(args);
  try {
    applied.options =
        ApplyCommandLine(applied.settings, line, [&](const std::string& folder) { applied.moves.push_back(folder); });
  } catch (const std::exception& e) {
    // Kept instead of failing here, so that tests of bad input can compare the text. Tests of good
    // input must check that it is empty, or a failed run could pass for one that changed nothing.
    applied.error = e.what();
  }
  return applied;
}

TEST(CommandLine, DefaultsWithoutOptions) {
  const Applied a = Apply({});
  Settings expected;
  expected.SourceFolder = "/shown";
  // Called after SourceFolder is set, so that the defaults are worked out from the same state that
  // Apply starts with.
  SetDefaults(expected);
  EXPECT_EQ(SettingsFileText(a.settings), SettingsFileText(expected));
  EXPECT_EQ(a.settings.OutputFolder, "/shown");  // the folder shown before the source is entered
  EXPECT_EQ(a.moves, std::vector<std::string>{"/music/"});
  EXPECT_FALSE(a.options.NoMinimize);
  // A mask without a folder asks for no move at all, rather than a move to an empty path.
  EXPECT_TRUE(Apply({}, "*.wav").moves.empty());
}

TEST(CommandLine, Options) {
  // The initial values are the results expected without options, so a row names only what its
  // arguments change. C++ accepts the named fields of a row only in the order declared here.
  struct Case {
    std::vector<std::string> args;
    int frequency = 1;
    bool stereo = true, quick = true, wav = true, mp3 = false, del = false, same = true;
    std::string outDir = "/shown";
    int priority = 8;
    bool noMinimize = false;
    bool trash = false;
    int jobs = AutomaticFilesAtOnce;
  };
  // Slash numbers are cut short first and then clamped: "/priority=57" reads one character and
  // gives 5, where clamping 57 would give 8, and "/freq=-1" reads both characters and gives 0.
  // "/monophonic" matches on its first letters, but "/outputmp3s" and "/outputbothx" change
  // nothing, so those two words must match whole. "/outputboth" turns MP3 on without turning WAV
  // back on, which shows after "/outputmp3". The trash options also set deletion, and a
  // destination clears OutputsBesideSources.
  const std::vector<Case> cases = {
      {.args = {"/freq=8"}, .frequency = 8},
      {.args = {"/FREQ=2"}, .frequency = 2},
      {.args = {"/freq=12"}, .frequency = 8},   // clamped into the table
      {.args = {"/freq=123"}, .frequency = 8},  // two characters read: 12
      {.args = {"/freq=-1"}, .frequency = 0},
      {.args = {"/mono"}, .stereo = false},
      {.args = {"/monophonic"}, .stereo = false},
      {.args = {"/mon"}},
      {.args = {"/noquick"}, .quick = false},
      {.args = {"/outputmp3"}, .wav = false, .mp3 = true},
      {.args = {"/OUTPUTMP3"}, .wav = false, .mp3 = true},
      {.args = {"/outputmp3s"}},
      {.args = {"/outputboth"}, .mp3 = true},
      {.args = {"/outputbothx"}},
      {.args = {"/outputmp3", "/outputboth"}, .wav = false, .mp3 = true},
      {.args = {"/delete"}, .del = true},
      {.args = {"/DELETEALL"}, .del = true},
      {.args = {"/trash"}, .del = true, .trash = true},
      {.args = {"--trash"}, .del = true, .trash = true},
      {.args = {"/Trashcan"}, .del = true, .trash = true},
      {.args = {"/priority=9"}, .priority = 8},
      {.args = {"/priority=1"}, .priority = 2},
      {.args = {"/priority=57"}, .priority = 5},
      {.args = {"/Priority=3"}, .priority = 3},
      {.args = {"/dest=/Out/Music"}, .same = false, .outDir = "/Out/Music"},
      {.args = {"/DEST=/Out/" + std::string(300, 'x')}, .same = false, .outDir = "/Out/" + std::string(300, 'x')},
      {.args = {"/nominimize"}, .noMinimize = true},
      {.args = {"/freq=2", "/freq=4"}, .frequency = 4},
      {.args = {"/unknown", "song.wav", "/"}},
      {.args = {"--freq=8", "--priority=2"}, .frequency = 8, .priority = 2},
      // GNU spellings
      {.args = {"--mono", "--freq=3", "--noquick"}, .frequency = 3, .stereo = false, .quick = false},
      {.args = {"--outputmp3", "--delete", "--priority=4"}, .wav = false, .mp3 = true, .del = true, .priority = 4},
      {.args = {"--outputboth", "--dest=/out", "--nominimize"},
       .mp3 = true,
       .same = false,
       .outDir = "/out",
       .noMinimize = true},
      {.args = {"--dest", "/out", "--freq", "0", "--priority", "6"},
       .frequency = 0,
       .same = false,
       .outDir = "/out",
       .priority = 6},
      // files at once, read whole in every spelling
      {.args = {"/jobs=4"}, .jobs = 4},
      {.args = {"/JOBS=12"}, .jobs = 12},
      {.args = {"--jobs=1"}, .jobs = 1},
      {.args = {"--jobs", "16", "--mono"}, .stereo = false, .jobs = 16},
      {.args = {"-j", "3"}, .jobs = 3},
      {.args = {"-j2"}, .jobs = 2},
      {.args = {"/jobs=2", "-j", "1024"}, .jobs = 1024},
  };
  for (const Case& c : cases) {
    // A fresh Settings for each row, so that nothing carries over from the row before.
    const Applied a = Apply(c.args);
    const std::string name = c.args.front();
    // Settings alone cannot show a refusal: a row that expects the defaults would also match a run
    // that threw at its first option.
    EXPECT_EQ(a.error, "") << name;
    EXPECT_EQ(a.settings.RateIndex, c.frequency) << name;
    EXPECT_EQ(a.settings.Stereo, c.stereo) << name;
    EXPECT_EQ(a.settings.Quick, c.quick) << name;
    EXPECT_EQ(a.settings.OutputWav, c.wav) << name;
    EXPECT_EQ(a.settings.OutputMp3, c.mp3) << name;
    EXPECT_EQ(a.settings.DeleteAfterCompress, c.del) << name;
    EXPECT_EQ(a.settings.OutputsBesideSources, c.same) << name;
    EXPECT_EQ(a.settings.OutputFolder, c.outDir) << name;
    EXPECT_EQ(a.settings.PriorityPosition, c.priority) << name;
    EXPECT_EQ(a.options.NoMinimize, c.noMinimize) << name;
    EXPECT_EQ(a.settings.MoveToTrash, c.trash) << name;
    EXPECT_EQ(a.settings.FilesAtOnce, c.jobs) << name;
  }
}

// Options are applied from left to right, and a throw undoes nothing. The rows put "/mono" before
// the bad word and mostly "/delete" after it, so the two settings show exactly where the run
// stopped.
TEST(CommandLine, BadNumbersStopAtTheirOption) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // A range error quotes the spelling that was used: "/jobs=", "--jobs" or "-j". An empty value
  // differs too: "/jobs=" fails as a number, while "--jobs=" is reported as lacking a value.
  // "--monophonic" is unknown because the double-dash names are not matched on their first
  // letters.
  const std::vector<Case> cases = {
      {{"/mono", "/priority=", "/delete"}, "'' is not a valid integer value"},
      {{"/mono", "/freq=1x", "/delete"}, "'1x' is not a valid integer value"},
      {{"/mono", "/freq=", "/delete"}, "'' is not a valid integer value"},
      {{"/mono", "/priority=x", "/delete"}, "'x' is not a valid integer value"},
      {{"/mono", "--freq=a", "/delete"}, "'a' is not a valid integer value"},
      // The slash spellings read a part of the value but quote all of it.
      {{"/mono", "/freq=abc", "/delete"}, "'abc' is not a valid integer value"},
      {{"/mono", "/priority=-5", "/delete"}, "'-5' is not a valid integer value"},
      // The GNU spellings read the whole value and refuse one out of range.
      {{"/mono", "--freq=123", "/delete"}, "'123' is out of range for --freq (0 to 8)"},
      {{"/mono", "--freq=12", "/delete"}, "'12' is out of range for --freq (0 to 8)"},
      {{"/mono", "--priority=12", "/delete"}, "'12' is out of range for --priority (2 to 8)"},
      {{"/mono", "--priority", "1", "/delete"}, "'1' is out of range for --priority (2 to 8)"},
      {{"/mono", "--freq=2x", "/delete"}, "'2x' is not a valid integer value"},
      {{"/mono", "--bogus", "/delete"}, "unknown option --bogus"},
      {{"/mono", "--monophonic", "/delete"}, "unknown option --monophonic"},
      {{"/mono", "--mono=yes", "/delete"}, "--mono takes no value"},
      {{"/mono", "-x", "/delete"}, "unknown option -x"},
      // Files at once: 0, a value out of range or none at all is refused in every spelling.
      {{"/mono", "/jobs=0", "/delete"}, "'0' is out of range for /jobs= (1 to 1024)"},
      {{"/mono", "/jobs=2000", "/delete"}, "'2000' is out of range for /jobs= (1 to 1024)"},
      {{"/mono", "--jobs=-3", "/delete"}, "'-3' is out of range for --jobs (1 to 1024)"},
      {{"/mono", "-j", "1025", "/delete"}, "'1025' is out of range for -j (1 to 1024)"},
      {{"/mono", "-j0", "/delete"}, "'0' is out of range for -j (1 to 1024)"},
      {{"/mono", "/jobs=4x", "/delete"}, "'4x' is not a valid integer value"},
      {{"/mono", "/jobs=", "/delete"}, "'' is not a valid integer value"},
      {{"/mono", "--jobs=", "/delete"}, "--jobs needs a value"},
      {{"/mono", "-jfour", "/delete"}, "'four' is not a valid integer value"},
      // A valued option last on the line is named, not read as an empty value.
      {{"/mono", "--jobs"}, "--jobs needs a value"},
      {{"/mono", "-j"}, "-j needs a value"},
      {{"/mono", "--dest"}, "--dest needs a value"},
      {{"/mono", "--dest=-", "/delete"}, "the outputs cannot go to standard output (--dest=-)"},
      {{"/mono", "/dest=-", "/delete"}, "the outputs cannot go to standard output (--dest=-)"},
      // An unknown letter is an unknown option, not a file.
      {{"/mono", "-V", "/delete"}, "unknown option -V"},
  };
  for (const Case& c : cases) {
    const Applied a = Apply(c.args);
    // Only the beginning is compared, so a message may go on after the expected text. A row needs
    // at least two arguments, since args[1], the word at fault, labels the failure.
    EXPECT_EQ(a.error.substr(0, c.error.size()), c.error) << c.args[1];
    EXPECT_FALSE(a.settings.Stereo) << c.args[1];               // applied before
    // Proves something only in rows that contain "/delete"; those ending with an option that lacks
    // its value pass here regardless.
    EXPECT_FALSE(a.settings.DeleteAfterCompress) << c.args[1];  // not reached
  }
}

TEST(CommandLine, QuietAndVerbose) {
  EXPECT_EQ(Apply({}).options.Verbosity, 0);
  for (const char* quiet : {"-q", "--quiet", "/quiet", "/QUIET"})
    EXPECT_EQ(Apply({quiet}).options.Verbosity, -1) << quiet;
  for (const char* verbose : {"-v", "--verbose", "/verbose"})
    EXPECT_EQ(Apply({verbose}).options.Verbosity, 1) << verbose;
  // Adding the two up would give 0, so 1 shows that an option sets the level outright.
  EXPECT_EQ(Apply({"-q", "-v"}).options.Verbosity, 1);  // the later wins
}

// An unknown short option in the source's place is refused as an option.
TEST(CommandLine, AnUnknownShortOptionIsNoSource) {
  // Parsing does not throw on the unknown letter. It only leaves the source unset, and the refusal
  // comes from ApplyCommandLine.
  const CommandLine line = ParseCommandLine({"-V"});
  EXPECT_FALSE(line.HasSource);
  Settings settings;
  try {
    ApplyCommandLine(settings, line, {});
    ADD_FAILURE() << "-V was taken";
  } catch (const CommandLineError& e) {
    // rfind with position 0 can match only at the very start, so this tests how the message begins
    // and leaves its ending free.
    EXPECT_EQ(std::string(e.what()).rfind("unknown option -V", 0), 0u) << e.what();
  }
}

TEST(CommandLine, ANamedSourceIsNeeded) {
  Settings settings;
  // With "--mono" in first place there is no source, and applying such a line is an error instead
  // of a run on some default selection.
  EXPECT_THROW(ApplyCommandLine(settings, ParseCommandLine({"--mono"}), {}), CommandLineError);
}

TEST(CommandLine, UnknownSlashOptionsAreNamedInWarnings) {
  // Unknown slash words are passed over with a warning and the run goes on, where an unknown
  // double-dash option would throw. "/?" behind a source is just another unknown word and does not
  // ask for help.
  const Applied a = Apply({"/bogus", "/mono", "/x=1", "/?"});
  EXPECT_EQ(a.error, "");
  EXPECT_FALSE(a.settings.Stereo);
  // Must stop the test on a mismatch, because the lines below index the list.
  ASSERT_EQ(a.options.Warnings.size(), 3u);
  EXPECT_EQ(a.options.Warnings[0].rfind("unknown option /bogus ignored", 0), 0u) << a.options.Warnings[0];
  EXPECT_EQ(a.options.Warnings[1].rfind("unknown option /x=1 ignored", 0), 0u) << a.options.Warnings[1];
  EXPECT_EQ(a.options.Warnings[2].rfind("unknown option /? ignored", 0), 0u) << a.options.Warnings[2];
  EXPECT_TRUE(a.options.UnusableFiles.empty());
}

// "--mono" is always the option, even where a file of that name exists;
// after "--" it is the file.
TEST(CommandLine, DoubleDashEndsTheOptions) {
  TempFolder music;
  for (const char* name : {"a.wav", "--mono", "--delete"}) music.Write(name, "x");
  CommandLine line = ParseCommandLine({"a.wav", "--mono", "--", "--mono", "--delete"});
  // Relative names are looked up from StartFolder. Setting it here lets "--mono" and "--delete" be
  // found in the temporary folder without changing the current folder of the process.
  line.StartFolder = music.Path().string();
  Settings settings;
  const UnattendedOptions options = ApplyCommandLine(settings, line, {});
  EXPECT_FALSE(settings.Stereo);
  EXPECT_FALSE(settings.DeleteAfterCompress);
  // The source "a.wav" is not repeated among the extra names.
  EXPECT_EQ(options.ExtraNames, (std::vector<std::string>{"--mono", "--delete"}));
}

TEST(CommandLine, ArgumentsThatNameNoRegularFileAreNamedWithTheReason) {
  TempFolder music;
  music.Write("a.wav", "x");
  std::filesystem::create_directories(music.Path() / "sub");
  // An ordinary open of a FIFO for reading waits for a writer, so a check that did this instead of
  // asking for the file type would hang the test.
  ASSERT_EQ(mkfifo((music / "pipe.wav").c_str(), 0600), 0);
  const Applied a =
      Apply({music / "sub", music / "pipe.wav", "/dev/null", music / "gone.wav", "gone.wav"}, music / "a.wav");
  EXPECT_EQ(a.error, "");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {music / "sub", "is a folder"},
      {music / "pipe.wav", "is a FIFO"},
      {"/dev/null", "is a device"},
      {music / "gone.wav", "No such file or directory"},
      {"gone.wav", "No such file or directory"},
  };
  ASSERT_EQ(a.options.UnusableFiles.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The name is reported as it was typed: "gone.wav" stays relative and is not completed to a
    // full path.
    EXPECT_EQ(a.options.UnusableFiles[i].Name, expected[i].first);
    EXPECT_EQ(a.options.UnusableFiles[i].Reason, expected[i].second) << expected[i].first;
  }
  // Unusable files have a list of their own; a path that cannot be used must not be reported as an
  // unknown option as well.
  EXPECT_TRUE(a.options.Warnings.empty());
}

TEST(CommandLine, ARelativeDestinationIsTakenFromTheStartFolder) {
  const Applied a = Apply({"/dest=out/mp3"});
  // Started in "/w", "out/mp3" becomes "/w/out/mp3". Being stored as a full path, it still points
  // there after the move to the source folder.
  EXPECT_EQ(a.settings.OutputFolder, (std::filesystem::current_path() / "out/mp3").string());
}

TEST(CommandLine, ShellExpandedFilesJoinTheSelection) {
  TempFolder music;
  TempFolder elsewhere;
  for (const char* name : {"a.wav", "b.WAV", "c.wav"}) music.Write(name, "x");
  elsewhere.Write("d.wav", "x");
  std::filesystem::create_directories(music.Path() / "mono");
  music.Write("mono/e.wav", "x");
  const Applied a = Apply(
      {music / "b.WAV", "/mono", music / "c.wav", elsewhere / "d.wav", music / "missing.wav", music / "mono/e.wav"},
      music / "a.wav");
  // Only existing files directly in the source's folder join, as bare names with their letter case
  // kept. "d.wav" lies in another folder, "mono/e.wav" in a subfolder, and "missing.wav" does not
  // exist.
  EXPECT_EQ(a.options.ExtraNames, (std::vector<std::string>{"b.WAV", "c.wav"}));
  EXPECT_FALSE(a.settings.Stereo);
}

TEST(CommandLine, AFileIsNeverTakenAsAnOption) {
  // On Linux a path may begin like an option: /deleted/x.wav must not delete sources.
  TempFolder music;
  music.Write("deleted.wav", "x");
  const std::string source = music / "deleted.wav";
  // Makes sure the path has the leading slash of an option; without it the test would prove
  // nothing.
  ASSERT_EQ(source.front(), '/');
  Applied a = Apply({source}, music / "*.wav");
  EXPECT_FALSE(a.settings.DeleteAfterCompress);
  // The file is listed by name even though the mask "*.wav" matches it too.
  EXPECT_EQ(a.options.ExtraNames, std::vector<std::string>{"deleted.wav"});
}

// A slash word is an option only as "/" and letters, optionally with
// "=value"; any other slash argument is a path, and one that does not exist
// is named as no such file, never matched on its first letters.
TEST(CommandLine, PathsThatBeginLikeOptionsAreFiles) {
  TempFolder music;
  music.Write("a.wav", "x");
  const std::string folder = music.Path().string();
  struct Case {
    std::string argument;
    std::string reason;  // "" for an option
    bool del = false, stereo = true;
  };
  // A dot, a hyphen, a leading digit or a second slash makes the word a path, but slashes behind
  // "=" belong to the value. Because an existing path counts as a file, the rows rely on the
  // machine having no "/Delete", "/mono-2" or the like in its root folder.
  const std::vector<Case> cases = {
      {"/deleted_takes/old.wav", "No such file or directory"},
      {"/delete/old.wav", "No such file or directory"},
      {"/monologue/x.wav", "No such file or directory"},
      {"/mono-2", "No such file or directory"},
      {"/2mono", "No such file or directory"},
      {"/trash.wav", "No such file or directory"},
      {"/Delete", "", true},
      {"/DELETEALL", "", true},
      {"/monologue", "", false, false},  // letters alone: matched on its first letters as before
      {"/freq=2", ""},
      {"/dest=/out/with/slashes", ""},
      // An existing path is a file, however it is spelled.
      {folder, "is a folder"},
      {"/", "is a folder"},
      {"/dev", "is a folder"},
  };
  for (const Case& c : cases) {
    const Applied a = Apply({c.argument}, music / "a.wav");
    EXPECT_EQ(a.error, "") << c.argument;
    EXPECT_EQ(a.settings.DeleteAfterCompress, c.del) << c.argument;
    EXPECT_EQ(a.settings.Stereo, c.stereo) << c.argument;
    EXPECT_TRUE(a.options.Warnings.empty()) << c.argument;
    if (c.reason.empty()) {
      EXPECT_TRUE(a.options.UnusableFiles.empty()) << c.argument;
      // An option leaves no unusable file, so there is no entry to look at below.
      continue;
    }
    ASSERT_EQ(a.options.UnusableFiles.size(), 1u) << c.argument;
    EXPECT_EQ(a.options.UnusableFiles[0].Name, c.argument);
    EXPECT_EQ(a.options.UnusableFiles[0].Reason, c.reason) << c.argument;
  }
}

TEST(CommandLine, AnUnattendedStartEntersTheSourceFolderAndKeepsTheFileUntouched) {
  TempFolder config;
  TempFolder music;
  // Saved because EnterFolder moves the whole process, and other tests take relative paths from
  // the current folder.
  const std::filesystem::path before = std::filesystem::current_path();
  Settings settings;
  settings.SourceFolder = before.string();
  const CommandLine line = ParseCommandLine({music / "*.wav", "/mono"});
  // The "Ondrix" subfolder is not made here, so the start has to create it along with the file.
  const std::string ini = config / "Ondrix/Ondrix.ini";
  StartUpSettings(settings, line, ini, [&](const std::string& folder) { EnterFolder(settings, folder); });
  EXPECT_EQ(std::filesystem::current_path(), music.Path());
  EXPECT_EQ(settings.SourceFolder, music.Path().string());
  // The outputs stay with the folder that was current before the source was entered, so the
  // default must be taken before the move.
  EXPECT_EQ(settings.OutputFolder, before.string());
  EXPECT_FALSE(settings.Stereo);
  // The settings file was created with the defaults, not with the options.
  EXPECT_NE(config.Read("Ondrix/Ondrix.ini").find("Stereo=True\r\n"), std::string::npos);
  // Has to happen before the temporary folder is removed at the end of the test, or the process
  // would be left in a folder that no longer exists.
  std::filesystem::current_path(before);

  Settings other;
  // The folder part "nothere" does not exist, so entering it fails, and that error must reach the
  // caller instead of the run going on in the wrong folder.
  const CommandLine missing = ParseCommandLine({music / "nothere/*.wav"});
  EXPECT_THROW(
      LoadStartSettings(other, true, missing, ini, [&](const std::string& folder) { EnterFolder(other, folder); }),
      InOutError);
}

TEST(CommandLine, InteractiveAndHelpStarts) {
  TempFolder config;
  const std::string ini = config / "Ondrix.ini";
  // The values differ from the defaults on purpose, for example 6 where the default rate index is
  // 1, so that reading the file and ignoring it give different results.
  config.Write("Ondrix.ini", "Frequency=6\r\nStereo=False\r\nPriority=4\r\n");
  Settings settings;
  LoadStartSettings(settings, true, ParseCommandLine(std::vector<std::string>{}), ini, {});
  EXPECT_EQ(settings.RateIndex, 6);
  EXPECT_FALSE(settings.Stereo);

  Settings help;
  LoadStartSettings(help, true, ParseCommandLine({"/?"}), ini, {});
  // A help start leaves the settings as constructed, although a readable file with other values is
  // there.
  EXPECT_EQ(SettingsFileText(help), SettingsFileText(Settings{}));
}

}  // namespace
