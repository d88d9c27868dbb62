#pragma once
// The command line: which kind of start it is, and the options of an
// unattended start.
//
// No argument is an interactive start; a first argument "/?" (or -h, --help
// anywhere) a help-only start; any other first argument is the source, a folder
// and a file mask split after the last "/", and the arguments after it are
// options. "--headless" anywhere only chooses the terminal front end and is
// otherwise not an argument. UI thread only.

#include <string>
#include <vector>

#include "app/core/SettingsFile.h"

enum class TStartKind { Interactive, HelpOnly, Unattended };

struct TCommandLine {
  TStartKind Kind = TStartKind::Interactive;
  bool Headless = false;  // --headless was given
  bool Version = false;   // --version was given
  std::vector<std::string> Arguments;  // without the program's name and --headless
  std::string SourceFolder;            // "" or up to and including the last "/"
  std::string FileMask;                // wildcards or a single file name
  std::string StartFolder;             // the current folder when the line was parsed
};

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);
TCommandLine ParseCommandLine(int argc, const char* const* argv);

// What an unattended start takes from its options beside the settings.
struct TUnattendedOptions {
  bool NoMinimize = false;              // the progress window keeps no minimise button
  std::vector<std::string> ExtraNames;  // further files of the source folder (a shell-expanded mask)
  std::vector<std::string> OtherFolderFiles;  // files named that lie outside it, as given
  std::string BitRateOption;            // the last /bitrate= given, for its check
};

// Applies an unattended start's command line: the defaults (OutDir the folder
// shown now, in settings.InDir), then moveFolder to the source folder (none when
// it is empty), then each option in order, the later one winning. A bad number
// throws EConvertError and a folder that cannot be entered EInOutError; the
// options applied before it keep their effect. /bitrate=N (a constant bit rate
// the target rate allows) and /vbr=Q (0 to 9) read their whole value and
// refuse others with a message that lists what is allowed.
//
// Options match on their first N characters in lower case ("/Delete" and
// "/DELETEALL" are /delete, but "/OutputMP3" and "/OutputBoth" only whole); the
// GNU spellings --mono, --freq=2, --dest=DIR, --dest DIR, ... are the same options.
// An argument that names an existing file is never taken as an option: it joins
// the selection when it lies in the source folder; otherwise it is not compressed,
// and OtherFolderFiles keeps it for the front end to report. A
// relative /dest= is taken from the folder the program was started in.
TUnattendedOptions ApplyCommandLine(TSettings& settings, const TCommandLine& commandLine,
                                    const TFolderMover& moveFolder);

// The option list that "/?" shows, one option a line.
const std::vector<std::string>& OptionList();
