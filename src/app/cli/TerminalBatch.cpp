#include "app/cli/TerminalBatch.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <set>

#include "app/cli/ExitStatus.h"
#include "app/cli/Interruption.h"
#include "app/cli/PrintableText.h"
#include "app/cli/ProgressLine.h"
#include "app/cli/UiQueue.h"
#include "app/core/Batch.h"
#include "app/core/BatchReport.h"
#include "app/core/DestinationFolder.h"
#include "app/core/DestFormat.h"
#include "app/core/FileList.h"
#include "app/core/OutputNames.h"
#include "app/core/Paths.h"
#include "app/core/ThreadPriority.h"
#include "wave/TDSWaveFormat.h"

namespace {

int TerminalWidth() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 20) return size.ws_col;
  return 80;
}

class TTerminalView : public TBatchView {
 public:
  // Files are named by their path below sourceFolder.
  TTerminalView(TUiQueue& queue, std::string sourceFolder)
      : fQueue(queue),
        fSourceFolder(std::move(sourceFolder)),
        fLive(isatty(STDERR_FILENO) != 0),
        fWidth(fLive ? TerminalWidth() : 1000) {}

  void Attach(const TBatch& batch) { fBatch = &batch; }

  void PostToUiThread(std::function<void()> call) override { fQueue.Post(std::move(call)); }

  void FileStarted(const std::string& source, const std::string&) override {
    fName = PrintableText(PathBelow(source, fSourceFolder));
  }

  void WorkerStarted(MP3Thds&) override { Refresh(); }

  void WorkerEnded() override {
    if (SeveralAtOnce()) {
      ClearLine();  // each file had its line as it ended
      return;
    }
    // The file's last figures stay on a line of their own.
    ShowLine(Line());
    std::fputc('\n', stderr);
    fLineShown = false;
  }

  // Several files at once: a line for each as it ends, the batch's figures
  // under them.
  void FileEnded(const TFileRecord& record, int filesDone, int fileCount) override {
    if (!SeveralAtOnce()) return;
    ClearLine();
    const std::string name = PrintableText(PathBelow(record.Source, fSourceFolder));
    std::fprintf(stderr, "%s\n",
                 FileEndLine(filesDone, fileCount, name, FileStatusName(record.Status), fWidth - 1).c_str());
    Refresh();
  }

  void PriorityRefused(TThreadLevel wanted, TThreadLevel has) override {
    if (fPriorityReported) return;  // the same for every file: said once
    fPriorityReported = true;
    Say(std::string("warning: the system refused the priority \"") + LevelName(wanted) +
        "\" (raising a priority needs the CAP_SYS_NICE privilege); compressing at \"" + LevelName(has) + "\"");
  }

  void Error(const std::string& text) override { Say(text); }
  void Warning(const std::string& text) override { Say("warning: " + text); }
  void FileFailed(const std::string& fileName, const std::string& reason) override {
    Say(fileName + ": " + reason + " (the source is kept)");
  }
  bool AskSaveAnyway(const std::vector<std::string>& sources) override {
    // One answer for every file cut short: each is named first.
    for (const std::string& source : sources) Say(source + ": interrupted");
    ClearLine();
    // A stop from outside (kill, systemd) has nobody to ask.
    if (TInterruptGuard::Terminated()) return false;
    return AskYesNo(SaveAnywayText);
  }

  // The live progress bar, on a terminal only.
  void Refresh() {
    if (fLive && fBatch != nullptr && fBatch->Busy()) ShowLine(Line());
  }

  void Say(const std::string& text) {
    ClearLine();
    std::fprintf(stderr, "ondrix: %s\n", PrintableText(text).c_str());
  }

 private:
  bool SeveralAtOnce() const { return fBatch != nullptr && fBatch->State().FilesAtOnce > 1; }
  std::string Line() const {
    const TBatchSnapshot snapshot = fBatch->Snapshot();
    const TProgressFigures figures = ComputeProgress(snapshot.Progress);
    if (SeveralAtOnce()) {
      return BatchProgressLine(snapshot.FilesDone, snapshot.FilesInFlight, snapshot.FileCount, figures,
                               fWidth - 1);
    }
    return ProgressLine(fBatch->State().FileNumber, snapshot.FileCount, fName, figures, fWidth - 1);
  }
  void ShowLine(const std::string& line) {
    if (fLive) {
      std::fprintf(stderr, "\r%s\033[K", line.c_str());
      fLineShown = true;
    } else {
      std::fputs(line.c_str(), stderr);
    }
    std::fflush(stderr);
  }
  void ClearLine() {
    if (fLive && fLineShown) std::fputs("\r\033[K", stderr);
    fLineShown = false;
  }

  TUiQueue& fQueue;
  const std::string fSourceFolder;
  const TBatch* fBatch = nullptr;
  bool fLive;
  int fWidth;
  bool fLineShown = false;
  bool fPriorityReported = false;
  std::string fName;
};


// The files a batch gets, and those it never takes, each with its record.
struct TSelection {
  std::vector<TFileItem> Items;
  std::vector<TFileRecord> Left;  // not handed to the batch: why, in the listing's order
  int Failed = 0;                 // of Left: those that count as failures
};

TFileRecord LeftRecord(const std::string& source, TFileStatus status, const std::string& why) {
  TFileRecord record;
  record.Source = source;
  record.Status = status;
  record.Reason = why;
  return record;
}

TSelection SelectFiles(const TSettings& settings, const TCommandLine& commandLine,
                       const TUnattendedOptions& options, TTerminalView& view) {
  TSelection selection;
  const auto fail = [&](const std::string& source, const std::string& why) {
    ++selection.Failed;
    view.Say(source + ": " + why + "; skipped");
    selection.Left.push_back(LeftRecord(source, TFileStatus::Failed, why));
  };
  const auto leave = [&](const std::string& source, const std::string& why) {
    view.Say(source + ": " + why + "; skipped");
    selection.Left.push_back(LeftRecord(source, TFileStatus::Skipped, why));
  };
  for (const std::string& warning : options.Warnings) view.Warning(warning);
  // A source without wildcards names one file: say why it is not one.
  if (!options.Recursive && commandLine.FileMask.find_first_of("*?") == std::string::npos) {
    const std::string why = WhyNotARegularFile(AddDir(settings.InDir, commandLine.FileMask));
    if (!why.empty()) fail(commandLine.Arguments[commandLine.SourceIndex], why);
  }
  for (const TUnusableFile& file : options.UnusableFiles) fail(file.Name, file.Reason);
  for (const std::string& file : options.OtherFolderFiles) fail(file, "not in the source folder " + settings.InDir);

  if (options.Recursive) {
    // The destination's files are this batch's outputs, never its sources.
    TFileTree tree = ListTree(settings.InDir, commandLine.FileMask, options.ExtraNames,
                              settings.SameDestinationDir ? std::string() : settings.OutDir);
    selection.Items = std::move(tree.Items);
    for (const std::string& folder : tree.Unreadable) {
      ++selection.Failed;
      view.Say(folder + "; its files are not compressed");
      selection.Left.push_back(LeftRecord(folder, TFileStatus::Failed, "the folder cannot be listed"));
    }
  } else {
    selection.Items = ListFolder(settings.InDir, commandLine.FileMask, options.ExtraNames);
  }

  std::map<std::size_t, std::string> outputOf;
  for (const auto& [index, source] : OutputsAmong(selection.Items, settings.InDir, settings)) outputOf[index] = source;
  for (std::size_t i = 0; i < selection.Items.size(); ++i) {
    TFileItem& item = selection.Items[i];
    const std::string source = AddDir(settings.InDir, item.Name);
    const TFileInfo info = ReadFileInfo(source);
    item.Selected = MaySelect(info, settings.OutputMp3);
    const bool compressed = info.Readable && info.FormatTag == WAVE_FORMAT_MPEGLAYER3;
    // An output of this batch's naming, complete or left by a stopped run, is not compressed again.
    const auto output = outputOf.find(i);
    if ((compressed || !info.Readable) && output != outputOf.end()) {
      item.Selected = false;
      leave(source, "already compressed (an output of " + PathBelow(output->second, settings.InDir) + ")");
    } else if (compressed && HasBesideSourceOutputName(item.Name)) {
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

// Every file of the run with its record: those left out before the batch,
// those the batch ended, and those an interruption kept it from.
std::vector<TFileRecord> AllRecords(const TSelection& selection, const TBatchOutcome& outcome,
                                    const std::string& folder) {
  std::vector<TFileRecord> records = selection.Left;
  std::set<std::string> ended;
  for (const TFileRecord& record : outcome.Files) {
    records.push_back(record);
    ended.insert(record.Source);
  }
  if (!outcome.Interrupted) return records;
  for (const TFileItem& item : selection.Items) {
    const std::string source = AddDir(folder, item.Name);
    if (item.Selected && ended.count(source) == 0) {
      records.push_back(LeftRecord(source, TFileStatus::Interrupted, "the batch was interrupted before this file"));
    }
  }
  return records;
}

}  // namespace

int RunUnattendedBatch(const TSettings& settings, const TCommandLine& commandLine,
                       const TUnattendedOptions& options) {
  TUiQueue queue;
  TTerminalView view(queue, settings.InDir);
  const auto started = std::chrono::steady_clock::now();
  TBatchReport report;
  report.SourceFolder = settings.InDir;
  report.FileMask = commandLine.FileMask;
  report.Recursive = options.Recursive;
  report.Settings = settings;
  // The report is written whatever the end, once its exit status is known.
  const auto finish = [&](int status) {
    report.ExitStatus = status;
    report.WorkSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (options.ReportFile.empty()) return status;
    std::string why;
    if (!WriteReportFile(options.ReportFile, BatchReportText(report), &why)) {
      view.Say(why);
      return status == ExitCompressed ? ExitFileFailed : status;
    }
    return status;
  };

  if (!settings.SameDestinationDir && !settings.OutDir.empty()) {
    bool created = false;
    std::string why;
    if (!CreateFolderWithParents(settings.OutDir, &created, &why)) {
      view.Say(why);
      return finish(ExitBadStart);
    }
    if (created) view.Say("created the destination folder " + settings.OutDir);
  }

  TSelection selection = SelectFiles(settings, commandLine, options, view);

  TDSWaveFormat destFormat;
  BuiltDestFormat(settings, destFormat);
  TInterruptGuard interruptGuard;
  TBatch batch(settings, destFormat, view);
  view.Attach(batch);
  batch.StartBatch(selection.Items, settings.InDir);
  if (!batch.Outcome().Started) {
    report.Files = selection.Left;
    return finish(ExitBadStart);
  }

  bool stopAsked = false;
  while (batch.Busy()) {
    queue.RunPending(std::chrono::milliseconds(200));
    if (TInterruptGuard::TakeRequest() && !stopAsked) {
      stopAsked = true;
      batch.InterruptBatch();
    }
    view.Refresh();
  }
  queue.RunPending(std::chrono::milliseconds(0));

  const TBatchOutcome& outcome = batch.Outcome();
  report.Files = AllRecords(selection, outcome, settings.InDir);
  report.Interrupted = outcome.Interrupted;
  const int failed = static_cast<int>(outcome.Failed.size()) + selection.Failed;
  // Every file that was to be compressed counts, the skipped ones too.
  std::string summary = std::to_string(outcome.Compressed) + " of " +
                        std::to_string(batch.State().FileCount + selection.Failed) + " files compressed";
  if (outcome.Complete > 0) summary += ", " + std::to_string(outcome.Complete) + " already complete";
  if (outcome.Copied > 0) summary += ", " + std::to_string(outcome.Copied) + " copied";
  if (failed > 0) summary += ", " + std::to_string(failed) + " failed";
  if (outcome.Interrupted) summary += ", interrupted";
  view.Say(summary);
  if (outcome.Interrupted) return finish(ExitInterrupted);
  return finish(failed > 0 ? ExitFileFailed : ExitCompressed);
}
