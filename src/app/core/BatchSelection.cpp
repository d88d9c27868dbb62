// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/BatchSelection.h"

#include <algorithm>
#include <map>
#include <set>

#include "app/core/Conversions.h"
#include "app/core/DestinationFolder.h"
#include "app/core/OutputNames.h"
#include "app/core/Paths.h"
#include "wave/WaveFormat.h"

namespace ondrix::app {

namespace {

// Decides before a batch runs which listed files it may take, and afterwards puts together one
// list of records for the report. The selection first records bad arguments, then lists the source
// folder, then reads each file's format to keep it or turn it away with a spoken reason.
// AllRecords later joins those early records with the batch's outcome. Records made here hold just
// source, status and reason; their other fields keep their defaults.
FileRecord LeftRecord(const std::string& source, FileStatus status, const std::string& why) {
  FileRecord record;
  record.Source = source;
  record.Status = status;
  record.Reason = why;
  return record;
}

}  // namespace

BatchSelection SelectBatchFiles(const Settings& settings, const CommandLine& commandLine,
                                const UnattendedOptions& options, const std::function<void(const std::string&)>& say) {
  BatchSelection selection;
  // Failed rises together with each record of status Failed, here and for unlistable folders,
  // while leave does not touch it: one missing file, one unlistable folder and two files already
  // compressed give Failed 2 and four records in Left.
  const auto fail = [&](const std::string& source, const std::string& why) {
    ++selection.Failed;
    say(source + ": " + why + "; skipped");
    selection.Left.push_back(LeftRecord(source, FileStatus::Failed, why));
  };
  const auto leave = [&](const std::string& source, const std::string& why) {
    say(source + ": " + why + "; skipped");
    selection.Left.push_back(LeftRecord(source, FileStatus::Skipped, why));
  };
  // A source without wildcards names one file: say why it is not one.
  if (!options.Recursive && !HasWildcards(commandLine.FileMask)) {
    // The argument as typed is used in the message, while the check uses the path below the source
    // folder; an empty argument is shown as '' so that the message still names something.
    const std::string& source = commandLine.Arguments[commandLine.SourceIndex];
    const std::string why = source.empty() ? "the source named is empty"
                                           : WhyNotARegularFile(AddDir(settings.SourceFolder, commandLine.FileMask));
    if (!why.empty()) fail(source.empty() ? "''" : source, why);
  }
  for (const UnusableFile& file : options.UnusableFiles) fail(file.Name, file.Reason);
  // These exist as regular files, but items are named relative to the one source folder, so a file
  // elsewhere cannot become an item.
  for (const std::string& file : options.OtherFolderFiles)
    fail(file, "not in the source folder " + settings.SourceFolder);

  if (options.Recursive) {
    // The destination's files are this batch's outputs, never its sources.
    FileTree tree = ListTree(settings.SourceFolder, commandLine.FileMask, options.ExtraNames,
                             settings.OutputsBesideSources ? std::string() : settings.OutputFolder);
    selection.Items = std::move(tree.Items);
    for (const std::string& folder : tree.Unreadable) {
      ++selection.Failed;
      say(folder + "; its files are not compressed");
      selection.Left.push_back(LeftRecord(folder, FileStatus::Failed, "the folder cannot be listed"));
    }
  } else {
    selection.Items = ListFolder(settings.SourceFolder, commandLine.FileMask, options.ExtraNames);
  }

  // A file named whole on the command line (not matched by a mask, not found
  // by recursion) is taken as given: with MP3 output on, an output of Ondrix
  // gets its raw copy. Copying is not compressing again.
  const bool wholeSource = !HasWildcards(commandLine.FileMask);
  // The source argument is compared ignoring case, the extra names exactly. Under recursion
  // nothing counts as named whole.
  const auto namedWhole = [&](const std::string& name) {
    if (options.Recursive) return false;
    if (wholeSource && SameTextIgnoringCase(name, commandLine.FileMask)) return true;
    return std::find(options.ExtraNames.begin(), options.ExtraNames.end(), name) != options.ExtraNames.end();
  };

  // Keyed by position in Items, so the items must not be reordered or removed before the loop
  // below has looked them up.
  std::map<std::size_t, std::string> outputOf;
  for (const auto& [index, source] : OutputsAmong(selection.Items, settings.SourceFolder, settings))
    outputOf[index] = source;
  for (std::size_t i = 0; i < selection.Items.size(); ++i) {
    FileItem& item = selection.Items[i];
    const std::string source = AddDir(settings.SourceFolder, item.Name);
    const FileInfo info = ReadFileInfo(source);
    item.Selected = MaySelect(info, settings.OutputMp3);
    const bool compressed = info.Readable && info.FormatTag == WAVE_FORMAT_MPEGLAYER3;
    // An output of this batch's naming, complete or left by a stopped run, is not compressed again.
    const auto output = outputOf.find(i);
    // The name alone is not enough: a readable file in another format that bears an output's name
    // goes on to the later checks. This test precedes the unreadable one, so a damaged output of a
    // stopped run is left as skipped and not counted as a failure.
    if ((compressed || !info.Readable) && output != outputOf.end()) {
      item.Selected = false;
      leave(source, "already compressed (an output of " + PathBelow(output->second, settings.SourceFolder) + ")");
    } else if (compressed && HasBesideSourceOutputName(item.Name) && !(settings.OutputMp3 && namedWhole(item.Name))) {
      // Reached for a Layer-3 file with such a name when MP3 output is off, or when a mask or
      // recursion found it. Named whole with MP3 output on, it passes by and keeps what MaySelect
      // decided.
      item.Selected = false;
      leave(source, "already compressed (an output of Ondrix)");
    } else if (!info.Readable) {
      fail(source, info.Why);
    } else if (!item.Selected) {
      leave(source, "already compressed");
    }
  }
  return selection;
}

std::vector<FileRecord> AllRecords(const std::vector<FileRecord>& left, const std::vector<FileItem>& items,
                                   const BatchOutcome& outcome, const std::string& folder) {
  std::vector<FileRecord> records = left;
  // Matched by full path, so the batch's records must spell a source just as AddDir joins folder
  // and item name below.
  std::set<std::string> ended;
  for (const FileRecord& record : outcome.Files) {
    records.push_back(record);
    ended.insert(record.Source);
  }
  // Without an interruption no records are added for items the batch did not report. With one, if
  // three items were selected and one ended, the other two get an Interrupted record.
  if (!outcome.Interrupted) return records;
  for (const FileItem& item : items) {
    const std::string source = AddDir(folder, item.Name);
    if (item.Selected && ended.count(source) == 0) {
      records.push_back(LeftRecord(source, FileStatus::Interrupted, "the batch was interrupted before this file"));
    }
  }
  return records;
}

bool PrepareDestination(const Settings& settings, const std::function<void(const std::string&)>& say) {
  // Nothing to create here, which counts as success.
  if (settings.OutputsBesideSources || settings.OutputFolder.empty()) return true;
  bool created = false;
  std::string why;
  if (!CreateFolderWithParents(settings.OutputFolder, &created, &why)) {
    say(why);
    return false;
  }
  if (created) say("created the destination folder " + settings.OutputFolder);
  return true;
}

}  // namespace ondrix::app
