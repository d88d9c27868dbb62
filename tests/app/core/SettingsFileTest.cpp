// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/SettingsFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "TempFolder.h"
#include "app/core/AppErrors.h"

using namespace ondrix::app;
using namespace ondrix::stream;

namespace {

// Checks the settings file from both sides: which fields a text loads into, and which exact text a
// set of fields is written as. FullFile builds a complete text with one piece swapped, ReadText
// puts a text into a temporary folder and loads it into fresh Settings, and SettingsFileText turns
// settings back into text. Most tests therefore change one line of a valid file and look at the
// few fields it should affect. Texts are compared byte for byte, so key order, CR LF ends and key
// spellings, EndSapmple included, are part of what is checked.
const char* const kDefaultsText =
    "Frequency=1\r\nStereo=True\r\nQuick=True\r\nOutputWav=True\r\nOutputMp3=False\r\n"
    "DeleteAfterCompress=False\r\nSample=False\r\nStartSample=00:10\r\nEndSapmple=01:00\r\n"
    "InDir=/music\r\nSameDestinationDir=True\r\nOutDir=/music\r\nPriority=8\r\nMoveToTrash=False\r\n"
    "FilesAtOnce=Automatic\r\nSkipExisting=False\r\nBitRate=0\r\nVbrQuality=-1\r\nWholeFiles=False\r\n";

// Every field at a value other than its default and its initial state.
std::string FullFile(const std::string& replaceLine = {}, const std::string& with = {}) {
  // The keys stand in the order SettingsFileText writes them, because tests compare its result
  // with this whole text.
  std::string text =
      "Frequency=4\r\nStereo=False\r\nQuick=False\r\nOutputWav=False\r\nOutputMp3=True\r\n"
      "DeleteAfterCompress=False\r\nSample=True\r\nStartSample=00:20\r\nEndSapmple=02:00\r\n"
      "InDir=\r\nSameDestinationDir=False\r\nOutDir=/out\r\nPriority=5\r\nMoveToTrash=True\r\n"
      "FilesAtOnce=3\r\nSkipExisting=True\r\nBitRate=0\r\nVbrQuality=3\r\nWholeFiles=False\r\n";
  if (!replaceLine.empty()) {
    // Only the first match is replaced, and replaceLine must occur in the text: otherwise find
    // gives npos and replace throws std::out_of_range, so a mistyped line fails its test.
    const std::size_t at = text.find(replaceLine);
    // To drop a line entirely, pass it with its "\r\n" and leave the replacement empty.
    text.replace(at, replaceLine.size(), with);
  }
  return text;
}

// Loads text with folder moves switched off. With an error pointer, a ConversionError becomes its
// message and the settings are returned as they stood at the failure; without one it is rethrown
// and fails the calling test.
Settings ReadText(const std::string& text, std::string* error = nullptr) {
  TempFolder folder;
  folder.Write("Ondrix.ini", text);
  // Declared outside the try block so that fields loaded before an exception can still be
  // returned.
  Settings settings;
  try {
    ReadSettingsFile(settings, folder / "Ondrix.ini", false, {});
  } catch (const ConversionError& e) {
    if (error == nullptr) throw;
    *error = e.what();
  }
  return settings;
}

// Neither "sub" nor "sub/Ondrix" exists yet, so the call has to create the folders as well as the
// file. The settings object takes the defaults too: its priority goes from the initial 3 to 8.
TEST(SettingsFile, FirstStartWritesTheDefaultsWithCrLf) {
  TempFolder folder;
  const std::string ini = folder / "sub/Ondrix/Ondrix.ini";
  Settings settings;
  // This one folder supplies both InDir and OutDir in the expected text.
  settings.SourceFolder = "/music";
  InitSettingsFile(settings, false, ini);
  EXPECT_EQ(folder.Read("sub/Ondrix/Ondrix.ini"), kDefaultsText);
  EXPECT_EQ(settings.DeleteAfterCompress, false);
  EXPECT_EQ(settings.PriorityPosition, 8);
  EXPECT_EQ(settings.OutputFolder, "/music");
}

// With the flag false and a file present, the call neither writes nor loads. The file's
// Frequency=3 would show in RateIndex if it were read, but RateIndex keeps its initial -1, and the
// priority stays at 3 instead of the default 8.
TEST(SettingsFile, InitLeavesAnExistingFileAndTheSettingsAlone) {
  TempFolder folder;
  folder.Write("Ondrix.ini", "Frequency=3\r\n");
  Settings settings;
  InitSettingsFile(settings, false, folder / "Ondrix.ini");
  EXPECT_EQ(folder.Read("Ondrix.ini"), "Frequency=3\r\n");
  EXPECT_EQ(settings.RateIndex, -1);
  EXPECT_EQ(settings.PriorityPosition, 3);
}

// The flag set to true resets the settings although a file exists. SourceFolder is kept, and
// OutputFolder is set to it again, from "/elsewhere" to "/shown".
TEST(SettingsFile, RestoreDefaultSetsThemButWritesNothing) {
  TempFolder folder;
  folder.Write("Ondrix.ini", "x");
  Settings settings;
  settings.SourceFolder = "/shown";
  settings.OutputFolder = "/elsewhere";
  settings.Stereo = false;
  InitSettingsFile(settings, true, folder / "Ondrix.ini");
  EXPECT_EQ(folder.Read("Ondrix.ini"), "x");
  EXPECT_TRUE(settings.Stereo);
  EXPECT_EQ(settings.OutputFolder, "/shown");
  EXPECT_EQ(settings.SourceFolder, "/shown");
}

// One comparison covers both directions: a key lost in reading or written out of place changes the
// resulting text.
TEST(SettingsFile, ReadsEveryKeyAndWritesItBackInOrder) {
  TempFolder folder;
  folder.Write("Ondrix.ini", FullFile());
  Settings settings;
  ASSERT_TRUE(ReadSettingsFile(settings, folder / "Ondrix.ini", false, {}));
  EXPECT_EQ(SettingsFileText(settings), FullFile());
}

// A file of the thirteen lines alone, as earlier versions wrote it, reads
// every key after them as its default.
TEST(SettingsFile, KeysAfterTheThirteenLinesDefaultWhenMissing) {
  // Only this line is removed. The reads of the unchanged file next to it show that the False
  // comes from the missing key and not from a key that is never loaded.
  const Settings settings = ReadText(FullFile("MoveToTrash=True\r\n", ""));
  EXPECT_EQ(settings.PriorityPosition, 5);
  EXPECT_FALSE(settings.MoveToTrash);
  EXPECT_TRUE(ReadText(FullFile()).MoveToTrash);
  EXPECT_FALSE(ReadText(FullFile("SkipExisting=True\r\n", "")).SkipExisting);
  EXPECT_TRUE(ReadText(FullFile()).SkipExisting);
  EXPECT_FALSE(ReadText(FullFile("SkipExisting=True", "SkipExisting=true")).SkipExisting);
}

TEST(SettingsFile, KeysIgnoreCaseValuesDoNot) {
  struct Case {
    std::string line;
    bool outputMp3;
  };
  // Spaces are not trimmed: "OutputMp3 " with a space is a different key, so the real one counts
  // as missing, and "True " is not "True". Both give false, as do "true" and "TRUE".
  const std::vector<Case> cases = {
      {"OutputMp3=True", true},  {"OutputMP3=True", true}, {"outputmp3=True", true},   {"OutputMp3=true", false},
      {"OutputMp3=TRUE", false}, {"OutputMp3=", false},    {"OutputMp3 =True", false}, {"OutputMp3=True ", false},
  };
  for (const Case& c : cases) {
    const Settings s = ReadText(FullFile("OutputMp3=True", c.line));
    EXPECT_EQ(s.OutputMp3, c.outputMp3) << c.line;
  }
}

// A number outside its range loads as the setting's default (44100 Hz, idle).
TEST(SettingsFile, NumbersOutOfRangeLoadAsTheDefault) {
  struct Case {
    std::string line;
    int frequency, priority;
  };
  // Each row changes one key, so the other column shows the file's own value, 4 or 5. Priority=12
  // becomes 8 and Frequency=12 becomes 1, while "+2" is accepted as 2. None of these rows raises
  // an error.
  const std::vector<Case> cases = {
      {"Priority=0", 4, 8},   {"Priority=12", 4, 8},  {"Priority=-7", 4, 8},  {"Priority=2", 4, 2},
      {"Frequency=12", 1, 5}, {"Frequency=-1", 1, 5}, {"Frequency=+2", 2, 5}, {"Frequency=8", 8, 5},
  };
  for (const Case& c : cases) {
    const std::string key = c.line.substr(0, c.line.find('='));
    // Picks the line as it stands in FullFile, since the replacement needs an exact match.
    const std::string original = key == "Priority" ? "Priority=5" : "Frequency=4";
    const Settings s = ReadText(FullFile(original, c.line));
    EXPECT_EQ(s.RateIndex, c.frequency) << c.line;
    EXPECT_EQ(s.PriorityPosition, c.priority) << c.line;
  }
}

// The main window's place is kept in four keys after the thirteen lines; a
// file without them, or with one unreadable, reads as "not known".
TEST(SettingsFile, MainWindowPlaceFollowsTheThirteenLines) {
  // An unknown place adds no Main lines at all, so the written text still equals FullFile.
  Settings placed = ReadText(FullFile());
  EXPECT_FALSE(placed.MainWindowPlace.Known());
  EXPECT_EQ(SettingsFileText(placed), FullFile());
  placed.MainWindowPlace = {40, 30, 600, 420};
  const std::string text = SettingsFileText(placed);
  EXPECT_EQ(text, FullFile() + "MainLeft=40\r\nMainTop=30\r\nMainWidth=600\r\nMainHeight=420\r\n");
  const Settings read = ReadText(text);
  EXPECT_EQ(read.MainWindowPlace.Left, 40);
  EXPECT_EQ(read.MainWindowPlace.Top, 30);
  EXPECT_EQ(read.MainWindowPlace.Width, 600);
  EXPECT_EQ(read.MainWindowPlace.Height, 420);
  // One bad value makes the whole place unknown, though the other three keys are good. Reading
  // does not throw, unlike for letters in Frequency or Priority.
  for (const char* bad : {"MainWidth=wide", "MainWidth=0", "MainWidth="}) {
    std::string damaged = text;
    // 13 is the length of "MainWidth=600".
    damaged.replace(damaged.find("MainWidth=600"), 13, bad);
    EXPECT_FALSE(ReadText(damaged).MainWindowPlace.Known()) << bad;
  }
}

// A missing number reads as empty text, which is why an empty file fails with ''. Failing at
// Frequency leaves Stereo and the output folder at their initial state; failing at Priority comes
// after both are loaded.
TEST(SettingsFile, BadNumbersStopReadingWhereTheyAre) {
  struct Case {
    std::string name, text, error;
    bool stereoLoaded;  // a key read before the failure keeps its value
  };
  const std::vector<Case> cases = {
      {"empty file", "", "'' is not a valid integer value", false},
      {"spaces around =", FullFile("Frequency=4", "Frequency = 2"), "'' is not a valid integer value", false},
      {"letters", FullFile("Frequency=4", "Frequency=1x"), "'1x' is not a valid integer value", false},
      {"bad priority", FullFile("Priority=5", "Priority=high"), "'high' is not a valid integer value", true},
      {"missing priority", FullFile("Priority=5\r\n", ""), "'' is not a valid integer value", true},
  };
  for (const Case& c : cases) {
    std::string error;
    const Settings s = ReadText(c.text, &error);
    EXPECT_EQ(error, c.error) << c.name;
    // The file says Stereo=False and the initial state is true, so false here means the key was
    // loaded.
    EXPECT_EQ(s.Stereo, !c.stereoLoaded) << c.name;
    EXPECT_EQ(s.PriorityPosition, 3) << c.name;                // initial state kept
    // RateIndex starts at -1, but a failure at Frequency leaves it at the default 1.
    EXPECT_EQ(s.RateIndex, c.stereoLoaded ? 4 : 1) << c.name;  // never left without a rate
    EXPECT_EQ(s.OutputsBesideSources, !c.stereoLoaded) << c.name;
    EXPECT_EQ(s.OutputFolder, c.stereoLoaded ? "/out" : "") << c.name;
  }
}

TEST(SettingsFile, OrderExtraLinesLineEndsAndDuplicatesDoNotMatter) {
  const Settings expected = ReadText(FullFile());
  // Mixes LF, CR and CR LF, with no line end after the last key. The first of two equal keys wins:
  // Frequency stays 4 despite the later 7, and Stereo stays False despite the later True.
  // WholeFiles is absent and reads as False, as in FullFile.
  std::string shuffled =
      "; a comment line\nmovetotrash=True\nFilesAtOnce=3\nSkipExisting=True\nPriority=5\nOutDir=/out\n"
      "SameDestinationDir=False\rInDir=\n"
      "EndSapmple=02:00\r\nStartSample=00:20\r\nSample=True\r\nUnknown=1\r\n"
      "DeleteAfterCompress=False\r\nOUTPUTMP3=True\r\nOutputWav=False\r\nQuick=False\r\n"
      "Stereo=False\r\nFrequency=4\r\nFrequency=7\r\nStereo=True\nvbrquality=3\nBitRate=0";
  const Settings s = ReadText(shuffled);
  EXPECT_EQ(SettingsFileText(s), SettingsFileText(expected));
}

// A file of the thirteen lines alone, as older versions wrote it, loads
// unchanged with Automatic; a value that is no count reads as Automatic too,
// and never stops the reading.
TEST(SettingsFile, FilesAtOnceIsAKeyAfterTheThirteenLines) {
  const std::string thirteenLines = FullFile("MoveToTrash=True\r\nFilesAtOnce=3\r\n", "");
  Settings older = ReadText(thirteenLines);
  EXPECT_EQ(older.FilesAtOnce, AutomaticFilesAtOnce);
  EXPECT_EQ(older.PriorityPosition, 5);
  // Only the two removed keys have to be set by hand; the rest came from the text.
  older.MoveToTrash = true;
  older.FilesAtOnce = 3;
  EXPECT_EQ(SettingsFileText(older), FullFile());  // the thirteen lines first, as they were

  // Counts from 1 to 1024 are kept, so 1025 is the first too large. A leading space also makes the
  // value no count.
  const std::vector<std::pair<std::string, int>> cases = {
      {"FilesAtOnce=Automatic", AutomaticFilesAtOnce},
      {"FilesAtOnce=1", 1},
      {"FilesAtOnce=16", 16},
      {"FilesAtOnce=1024", 1024},
      {"FilesAtOnce=1025", AutomaticFilesAtOnce},
      {"FilesAtOnce=0", AutomaticFilesAtOnce},
      {"FilesAtOnce=-2", AutomaticFilesAtOnce},
      {"FilesAtOnce=two", AutomaticFilesAtOnce},
      {"FilesAtOnce=", AutomaticFilesAtOnce},
      {"FilesAtOnce= 4", AutomaticFilesAtOnce},
  };
  for (const auto& [line, expected] : cases) {
    EXPECT_EQ(ReadText(FullFile("FilesAtOnce=3", line)).FilesAtOnce, expected) << line;
  }
}

// The line is split at its first equals sign, so the second one belongs to the folder name.
TEST(SettingsFile, TextValuesKeepTheirSpacesAndEquals) {
  const Settings s = ReadText(FullFile("OutDir=/out", "OutDir= /my out=dir "));
  EXPECT_EQ(s.OutputFolder, " /my out=dir ");
}

TEST(SettingsFile, InDirMovesTheFolderOnlyWhenAsked) {
  TempFolder folder;
  folder.Write("Ondrix.ini", FullFile("InDir=", "InDir=/music"));
  std::vector<std::string> moves;
  // Only notes the folder, which shows whether the reader called it without any folder being
  // entered.
  const FolderMover mover = [&](const std::string& f) { moves.push_back(f); };
  Settings settings;
  ReadSettingsFile(settings, folder / "Ondrix.ini", false, mover);
  EXPECT_TRUE(moves.empty());
  ReadSettingsFile(settings, folder / "Ondrix.ini", true, mover);
  EXPECT_EQ(moves, std::vector<std::string>{"/music"});

  moves.clear();
  // Even with moving switched on, an empty InDir must not call the mover.
  folder.Write("Ondrix.ini", FullFile());  // an empty SourceFolder
  ReadSettingsFile(settings, folder / "Ondrix.ini", true, mover);
  EXPECT_TRUE(moves.empty());
}

// The error thrown by EnterFolder passes through ReadSettingsFile. Keys read before InDir keep
// their loaded values, and those after it are not reached.
TEST(SettingsFile, AFolderThatCannotBeEnteredStopsReading) {
  TempFolder folder;
  folder.Write("Ondrix.ini", FullFile("InDir=", "InDir=" + (folder / "missing")));
  Settings settings;
  settings.SourceFolder = "/before";
  const FolderMover mover = [&](const std::string& f) { EnterFolder(settings, f); };
  try {
    ReadSettingsFile(settings, folder / "Ondrix.ini", true, mover);
    FAIL() << "no error";
  } catch (const InOutError& e) {
    EXPECT_NE(std::string(e.what()).find(folder / "missing"), std::string::npos) << e.what();
  }
  EXPECT_EQ(settings.SourceFolder, "/before");
  EXPECT_EQ(settings.ExcerptEnd, "02:00");     // before SourceFolder
  // The file holds SameDestinationDir=False, so true shows that this key was not loaded.
  EXPECT_TRUE(settings.OutputsBesideSources);  // after it
}

TEST(SettingsFile, AMissingFileChangesNothing) {
  TempFolder folder;
  Settings settings;
  EXPECT_FALSE(ReadSettingsFile(settings, folder / "Ondrix.ini", true, {}));
  EXPECT_EQ(SettingsFileText(settings), SettingsFileText(Settings{}));
}

TEST(SettingsFile, WriteFailuresNameTheFile) {
  TempFolder folder;
  // A plain file in the place of a folder makes the write fail for every user, whereas a
  // permission bit would not stop root.
  folder.Write("plain", "not a folder");
  const std::string ini = folder / "plain/Ondrix.ini";
  Settings settings;
  try {
    SaveSettingsFile(settings, ini);
    FAIL() << "no error";
  } catch (const InOutError& e) {
    EXPECT_NE(std::string(e.what()).find(ini), std::string::npos) << e.what();
  }
  EXPECT_THROW(InitSettingsFile(settings, false, ini), InOutError);
}

// Changes the environment of the whole test process, so both variables are put back at the end.
TEST(SettingsFile, LivesUnderTheConfigFolder) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // Copied because later setenv calls may invalidate the pointer getenv returned; after that the
  // pointer only tells whether the variable was set.
  const std::string restore = saved ? saved : "";
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(DefaultSettingsFileName(), "/tmp/cfg/Ondrix/Ondrix.ini");
  setenv("HOME", "/home/someone", 1);
  // A relative path is ignored, with the same result as an unset variable: .config under HOME.
  setenv("XDG_CONFIG_HOME", "relative/cfg", 1);
  EXPECT_EQ(DefaultSettingsFileName(), "/home/someone/.config/Ondrix/Ondrix.ini");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(DefaultSettingsFileName(), "/home/someone/.config/Ondrix/Ondrix.ini");
  if (saved) setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
  setenv("HOME", home.c_str(), 1);
}

}  // namespace

namespace {

TEST(SettingsFile, BitRateKeysReadAsAutomaticWhenAbsentOrNoNumber) {
  struct Case {
    std::string lines;
    int bitRate, vbrQuality;
  };
  // Unlike Frequency and Priority, these keys never stop the reading: "fast" gives 0 and an empty
  // quality gives -1.
  const std::vector<Case> cases = {
      {"", 0, -1},  // a file of the thirteen lines only
      {"BitRate=192\r\n", 192, -1},
      {"VbrQuality=2\r\nBitRate=320\r\n", 320, 2},  // both kept; the quality decides
      {"BitRate=fast\r\nVbrQuality=\r\n", 0, -1},
  };
  for (const Case& c : cases) {
    // Both keys are taken out first and the case's lines added at the end; left in place, the
    // earlier ones would win as first duplicates.
    const Settings s = ReadText(FullFile("BitRate=0\r\nVbrQuality=3\r\n", "") + c.lines);
    EXPECT_EQ(s.BitRate, c.bitRate) << c.lines;
    EXPECT_EQ(s.VbrQuality, c.vbrQuality) << c.lines;
  }
}

}  // namespace
