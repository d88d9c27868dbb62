// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/OptionTable.h"

#include <filesystem>

#include "app/core/AppErrors.h"
#include "app/core/CommandLine.h"
#include "app/core/Conversions.h"
#include "app/core/Settings.h"

namespace ondrix::app {

namespace {

// Joins a relative path to the folder the command line came from: "out" with start folder
// "/home/music" gives "/home/music/out". Absolute paths come back unchanged, and so do empty ones,
// which a caller has to refuse itself if it needs a name.
std::string FromStartFolder(const CommandLine& commandLine, const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  return (std::filesystem::path(commandLine.StartFolder) / path).string();
}

// The number after each slash spelling decides how strictly it matches. "/mono" has 5 characters
// and compares 5, so a longer word that begins with it matches too; "/outputmp3" has 10 but
// compares 11, so one more letter makes it a different word. Keep the two in step when a spelling
// changes. For numbers, the last figure before the listed text is the count of characters read:
// "/freq=12" reads two, giving 12, which is held at 8, while "/priority=25" reads only the 2.
std::vector<OptionSpec> MakeTable() {
  using V = OptionValue;
  return {
      {"/freq=", 6, "freq", 0, V::Number, 0, 8, 2, "/Freq=0...8",
       "sample rate: 0 48000, 1 44100 (default), 2 32000, 3 24000, 4 22050,\n"
       "                     5 16000, 6 12000, 7 11025, 8 8000 Hz",
       [](const OptionTarget& t, const OptionArgument& a) { t.settings.RateIndex = a.Number; }},
      {"/mono", 5, "mono", 0, V::None, 0, 0, 0, "/mono", "one channel (default: stereo)",
       [](const OptionTarget& t, const OptionArgument&) { t.settings.Stereo = false; }},
      {"/noquick", 8, "noquick", 0, V::None, 0, 0, 0, "/NoQuick", "slow, high-quality encoding (default: quick)",
       [](const OptionTarget& t, const OptionArgument&) { t.settings.Quick = false; }},
      {"/outputmp3", 11, "outputmp3", 0, V::None, 0, 0, 0, "/OutputMP3", "write only the raw .mp3 file",
       [](const OptionTarget& t, const OptionArgument&) {
         // Both flags are needed: OutputMp3 alone would add the raw file without taking the WAVE
         // file away.
         t.settings.OutputWav = false;
         t.settings.OutputMp3 = true;
       }},
      {"/outputboth", 12, "outputboth", 0, V::None, 0, 0, 0, "/OutputBoth",
       "write both the MP3 WAVE file and the raw .mp3 file",
       [](const OptionTarget& t, const OptionArgument&) { t.settings.OutputMp3 = true; }},
      {"/delete", 7, "delete", 0, V::None, 0, 0, 0, "/Delete", "delete each source once every output of it is complete",
       [](const OptionTarget& t, const OptionArgument&) { t.settings.DeleteAfterCompress = true; }},
      {"/trash", 6, "trash", 0, V::None, 0, 0, 0, "/Trash", "as /Delete, but move each source to the desktop's trash",
       [](const OptionTarget& t, const OptionArgument&) {
         // Sets the deletion flag as well, so /trash works without /delete. A /delete beside it
         // leaves MoveToTrash set, whichever of the two comes first.
         t.settings.DeleteAfterCompress = true;
         t.settings.MoveToTrash = true;
       }},
      {"/priority=", 10, "priority", 0, V::Number, 2, 8, 1, "/Priority=2...8",
       "worker priority: 2 time critical, 3 highest, 4 higher, 5 normal,\n"
       "                     6 lower, 7 lowest, 8 idle (default)",
       [](const OptionTarget& t, const OptionArgument& a) { t.settings.PriorityPosition = a.Number; }},
      {"/dest=", 6, "dest", 0, V::Text, 0, 0, 0, "/Dest=dest_path",
       "write the outputs into this folder (default: beside each source)",
       [](const OptionTarget& t, const OptionArgument& a) {
         // "-" is standard output elsewhere; a folder of that name is "./-".
         if (a.Text == "-")
           throw CommandLineError("the outputs cannot go to standard output (--dest=-); a folder named - is ./-");
         // Naming a folder is what ends writing beside the sources. The spelling "./-" passes the
         // test above, as only the bare "-" is refused, and is then joined to the start folder
         // like any relative path.
         t.settings.OutputsBesideSources = false;
         t.settings.OutputFolder = FromStartFolder(t.commandLine, a.Text);
       }},
      {"/nominimize", 11, "nominimize", 0, V::None, 0, 0, 0, "/noMinimize",
       "windows only: the progress window cannot be sent to the tray",
       [](const OptionTarget& t, const OptionArgument&) { t.Options.NoMinimize = true; }},
      {"/jobs=", 6, "jobs", 'j', V::Number, 1, MaxFilesAtOnce, 0, "/Jobs=N",
       "compress N files at once (default: one per processor)",
       [](const OptionTarget& t, const OptionArgument& a) {
         // The slash spelling too refuses a count out of range rather than
         // holding it at the nearer end: 0 files at once is no batch.
         if (StrToInt(a.Text) != a.Number) {
           // For "/jobs=0" the number arrives already held at 1 while the text still reads 0; that
           // difference is how a value out of range shows here.
           throw CommandLineError("'" + a.Text + "' is out of range for /jobs= (1 to " +
                                  std::to_string(MaxFilesAtOnce) + ")");
         }
         t.settings.FilesAtOnce = a.Number;
       }},
      {"/skipexisting", 13, "skip-existing", 0, V::None, 0, 0, 0, "/SkipExisting",
       "leave each file whose every output already exists\n"
       "                     complete: the same command run again after a stop does the rest",
       [](const OptionTarget& t, const OptionArgument&) { t.settings.SkipExisting = true; }},
      {"/overwrite", 10, "overwrite", 0, V::None, 0, 0, 0, "/Overwrite",
       "(--overwrite) replace an MP3 file at an output's name whatever made it;\n"
       "                     without it only the outputs of the same source are replaced",
       [](const OptionTarget& t, const OptionArgument&) { t.settings.Overwrite = true; }},
      {"/recursive", 10, "recursive", 'r', V::None, 0, 0, 0, "/Recursive",
       "the matching files of every subfolder too, not hidden ones nor\n"
       "                     links to folders; /Dest gets the same subfolders",
       [](const OptionTarget& t, const OptionArgument&) { t.Options.Recursive = true; }},
      {"/report=", 8, "report", 0, V::Text, 0, 0, 0, "/Report=FILE",
       "write a JSON report of the batch into FILE (- standard output)",
       [](const OptionTarget& t, const OptionArgument& a) {
         // Tested before the path is resolved, because FromStartFolder would hand the empty name
         // back unchanged.
         if (a.Text.empty())
           throw CommandLineError("the report needs a file name (--report=FILE), or - for standard output");
         // The names of standard output are standard output, whatever it is (a log
         // opened to append, the file that takes the progress too): written after what
         // it holds, never renamed over it.
         const bool standardOutput =
             a.Text == "-" || a.Text == "/dev/stdout" || a.Text == "/dev/fd/1" || a.Text == "/proc/self/fd/1";
         // All four spellings of standard output are stored as "-", so later code has one value to
         // test. A file really named "-" can be given as "./-", which becomes a path under the
         // start folder.
         t.Options.ReportFile = standardOutput ? "-" : FromStartFolder(t.commandLine, a.Text);
       }},
      {"/wholefiles", 11, "whole-files", 0, V::None, 0, 0, 0, "/WholeFiles",
       "(--whole-files) encode each file on one processor, byte for byte as one\n"
       "                     encoder would (default: a long file is split over the processors\n"
       "                     that no other file needs)",
       [](const OptionTarget& t, const OptionArgument&) { t.settings.WholeFiles = true; }},
      // A constant bit rate or a variable one: the later of the two wins. The
      // bit rates a target rate allows are checked once the line is read.
      {"/bitrate=", 9, "bitrate", 0, V::Number, 8, 320, 0, "/Bitrate=kbit/s",
       "constant bit rate: 32 to 320 kbit/s at 32000-48000 Hz,\n"
       "                     8 to 160 at 8000-24000 Hz (default: 64 kbit/s a channel, less below\n"
       "                     32000 Hz)",
       [](const OptionTarget& t, const OptionArgument& a) {
         // Takes the number from the text, not from a.Number, which the slash spelling holds
         // inside 8 to 320: "/bitrate=500" is stored as 500, so the later check sees what was
         // typed and not 320.
         t.settings.BitRate = StrToInt(a.Text);
         // -1 stands for no variable rate, since 0 is itself a valid quality. It also cancels an
         // earlier /vbr=.
         t.settings.VbrQuality = -1;
         t.Options.BitRateOption = a.Text;
       }},
      {"/vbr=", 5, "vbr", 0, V::Number, 0, 9, 0, "/VBR=0...9", "variable bit rate at quality 0 (best) to 9 (smallest)",
       [](const OptionTarget& t, const OptionArgument& a) {
         if (StrToInt(a.Text) != a.Number) {
           // "/vbr=12" arrives with the number 9 and the text 12, so it is refused here and not
           // encoded at quality 9.
           throw CommandLineError("'" + a.Text + "' is out of range for /vbr= (0 best to 9 smallest)");
         }
         t.settings.VbrQuality = a.Number;
         // Drops the text an earlier /bitrate= left, as the later option wins; settings.BitRate
         // keeps its number.
         t.Options.BitRateOption.clear();
       }},
      {"/quiet", 7, "quiet", 'q', V::None, 0, 0, 0, "/Quiet",
       "the terminal says only what failed or was left: no progress, no summary",
       [](const OptionTarget& t, const OptionArgument&) { t.Options.Verbosity = -1; }},
      {"/verbose", 9, "verbose", 'v', V::None, 0, 0, 0, "/Verbose",
       "the terminal names each file as it ends, with its outputs",
       [](const OptionTarget& t, const OptionArgument&) { t.Options.Verbosity = 1; }},
  };
}

}  // namespace

// The table is built on the first call and never changes afterwards, so the pointers that the two
// Find functions return into it stay valid until the program's static objects are destroyed.
const std::vector<OptionSpec>& OptionTable() {
  static const std::vector<OptionSpec> table = MakeTable();
  return table;
}

// Takes the name without its leading dashes. Inner hyphens count: "Skip-Existing" finds its entry,
// while "skipexisting", the slash form, does not.
const OptionSpec* FindLongOption(const std::string& name) {
  for (const OptionSpec& option : OptionTable()) {
    if (SameTextIgnoringCase(option.Long, name)) return &option;
  }
  return nullptr;
}

const OptionSpec* FindShortOption(char letter) {
  // Entries without a short letter hold 0, so a search for 0 would otherwise return the first of
  // them, "freq". Unlike long names, letters are compared exactly: 'j' is found, 'J' is not.
  if (letter == 0) return nullptr;
  for (const OptionSpec& option : OptionTable()) {
    if (option.Short == letter) return &option;
  }
  return nullptr;
}

}  // namespace ondrix::app
