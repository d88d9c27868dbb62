// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line: which kind of start it is, and the options of an
// unattended start.
//
// No argument is an interactive start; a first argument "/?" (or -h, --help
// anywhere before "--") a help-only start. Otherwise the source is the first
// argument that is not a GNU option (one beginning with "--", or a short
// option such as "-j": an unknown letter is refused as an option), or the
// first after "--": a folder and a file mask split
// after the last "/". An argument that begins with "--" is always an option,
// until "--" ends the options. The slash options ("/mono") follow the source;
// in the first place a slash argument is the source. "--headless" anywhere
// before "--" only chooses the terminal front end and is otherwise not an
// argument. UI thread only.

#include <cstddef>
#include <string>
#include <vector>

#include "app/core/SettingsFile.h"

namespace ondrix::app {

enum class StartKind { Interactive, HelpOnly, Unattended };

struct CommandLine {
  StartKind Kind = StartKind::Interactive;
  bool Headless = false;               // --headless was given
  bool Version = false;                // --version was given
  std::vector<std::string> Arguments;  // without the program's name and --headless
  std::size_t SourceIndex = 0;         // the source's place in Arguments (unattended)
  bool HasSource = false;              // an unattended start named a source
  std::string SourceFolder;            // "" or up to and including the last "/"
  std::string FileMask;                // wildcards or a single file name
  std::string StartFolder;             // the current folder when the line was parsed
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
CommandLine ParseCommandLine(int argc, const char* const* argv);

// An argument that names something that cannot be compressed, and why.
struct UnusableFile {
  std::string Name;    // as given
  std::string Reason;  // "No such file or directory", "is a folder", ...
};

// What an unattended start takes from its options beside the settings.
struct UnattendedOptions {
  bool NoMinimize = false;                    // the progress window keeps no minimise button
  std::vector<std::string> ExtraNames;        // further files of the source folder (a shell-expanded mask)
  std::vector<std::string> OtherFolderFiles;  // files named that lie outside it, as given
  std::vector<UnusableFile> UnusableFiles;    // arguments naming no regular file
  std::vector<std::string> Warnings;          // unknown slash options, each named
  bool Recursive = false;                     // the subfolders' files too (/recursive, -r)
  std::string ReportFile;     // where the JSON report goes: a path from the start folder, "-" standard output, "" none
  std::string BitRateOption;  // the last /bitrate= given, for its check
  int Verbosity = 0;          // the terminal's messages: -1 errors only (--quiet), 1 each file's end too (--verbose)
};

// Applies an unattended start's command line: the defaults (OutputFolder the folder
// shown now, in settings.SourceFolder), then moveFolder to the source folder (none when
// it is empty), then each option in order, the later one winning. A
// /bitrate= that the target rate does not allow is refused once every option
// is read, with the bit rates it allows.
//
// Errors: no source, an unknown GNU option, a GNU value out of its range or
// missing, a flag given a value, or --dest=- throw CommandLineError naming
// the option; a bad number
// throws ConversionError quoting the whole value; a folder that cannot be
// entered throws InOutError. The options applied before the error keep their
// effect.
//
// Slash options match on their first N characters in lower case ("/Delete" and
// "/DELETEALL" are /delete, but "/OutputMP3" and "/OutputBoth" only whole) and
// read their numbers as the option table says (clamped); an unknown one is a
// warning. The GNU spellings --mono, --freq=2, --dest=DIR, --dest DIR, ... are
// the same options, matched whole. A slash option is "/" and a word of
// letters (digits after the first: "/OutputMP3"), optionally followed by
// "=value", or "/?"; anything else ("/deleted_takes/old.wav",
// "/monologue/x.wav", "/take.wav") is a path.
// An argument that names an existing path is never a slash option: a regular
// file joins the selection when it lies in the source folder,
// OtherFolderFiles otherwise. Any other argument that is no option (a path
// that does not exist, a folder) is an UnusableFile with its reason. A relative /dest= is taken from
// the folder the program was started in.
UnattendedOptions ApplyCommandLine(Settings& settings, const CommandLine& commandLine, const FolderMover& moveFolder);

// The option list that "/?" shows, one option a line.
const std::vector<std::string>& OptionList();

}  // namespace ondrix::app
