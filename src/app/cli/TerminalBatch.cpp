#include "app/cli/TerminalBatch.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "app/core/ExitStatus.h"
#include "app/core/Interruption.h"
#include "app/cli/PrintableText.h"
#include "app/cli/ProgressLine.h"
#include "app/cli/UiQueue.h"
#include "app/core/Batch.h"
#include "app/core/BatchReport.h"
#include "app/core/BatchSelection.h"
#include "app/core/DestFormat.h"
#include "app/core/TargetFormatText.h"
#include "app/core/Paths.h"
#include "app/core/ThreadPriority.h"
#include "wave/WaveFormat.h"

namespace ondrix::cli {

namespace {

int TerminalWidth() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 20) return size.ws_col;
  return 80;
}

class TerminalView : public app::BatchView {
 public:
  // Files are named by their path below sourceFolder.
  TerminalView(UiQueue& queue, std::string sourceFolder)
      : fQueue(queue),
        fSourceFolder(std::move(sourceFolder)),
        fLive(isatty(STDERR_FILENO) != 0),
        fWidth(fLive ? TerminalWidth() : 1000) {}

  void Attach(const app::Batch& batch) { fBatch = &batch; }

  void PostToUiThread(std::function<void()> call) override { fQueue.Post(std::move(call)); }

  void FileStarted(const std::string& source, const std::string&) override {
    fName = PrintableText(app::PathBelow(source, fSourceFolder));
  }

  void WorkerStarted(app::FileWorker&) override { Refresh(); }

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
  void FileEnded(const app::FileRecord& record, int filesDone, int fileCount) override {
    if (!SeveralAtOnce()) return;
    ClearLine();
    const std::string name = PrintableText(app::PathBelow(record.Source, fSourceFolder));
    std::fprintf(stderr, "%s\n",
                 FileEndLine(filesDone, fileCount, name, app::FileStatusName(record.Status), fWidth - 1).c_str());
    Refresh();
  }

  void PriorityRefused(app::ThreadLevel wanted, app::ThreadLevel has) override {
    if (fPriorityReported) return;  // the same for every file: said once
    fPriorityReported = true;
    Say(std::string("warning: the system refused the priority \"") + app::LevelName(wanted) +
        "\" (raising a priority needs the CAP_SYS_NICE privilege); compressing at \"" + app::LevelName(has) + "\"");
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
    if (app::InterruptGuard::Terminated()) return false;
    return app::AskYesNo(app::SaveAnywayText);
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
    const app::BatchSnapshot snapshot = fBatch->Snapshot();
    const app::ProgressFigures figures = app::ComputeProgress(snapshot.Progress);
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

  UiQueue& fQueue;
  const std::string fSourceFolder;
  const app::Batch* fBatch = nullptr;
  bool fLive;
  int fWidth;
  bool fLineShown = false;
  bool fPriorityReported = false;
  std::string fName;
};


}  // namespace

int RunUnattendedBatch(const app::Settings& settings, const app::CommandLine& commandLine,
                       const app::UnattendedOptions& options) {
  UiQueue queue;
  TerminalView view(queue, settings.SourceFolder);
  const auto started = std::chrono::steady_clock::now();
  app::BatchReport report = app::ReportOfStart(settings, commandLine, options);
  // The report is written whatever the end, once its exit status is known.
  const auto finish = [&](int status) {
    report.ExitStatus = status;
    report.WorkSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (options.ReportFile.empty()) return status;
    std::string why;
    if (!app::WriteReportFile(options.ReportFile, app::BatchReportText(report), &why)) {
      view.Say(why);
      return status == app::ExitCompressed ? app::ExitFileFailed : status;
    }
    return status;
  };

  const auto say = [&view](const std::string& text) { view.Say(text); };
  for (const std::string& warning : options.Warnings) view.Warning(warning);
  const app::BatchSelection selection = app::SelectBatchFiles(settings, commandLine, options, say);
  // A report at a name it may not take is refused before anything is made.
  const std::string reportProblem = app::ReportNameProblem(options.ReportFile, selection.Items, settings.SourceFolder, settings);
  if (!reportProblem.empty()) {
    view.Say(reportProblem);
    return app::ExitBadStart;
  }
  if (!app::PrepareDestination(settings, say)) return finish(app::ExitBadStart);

  wave::WaveFormat destFormat;
  app::BuiltDestFormat(settings, destFormat);
  app::InterruptGuard interruptGuard;
  app::Batch batch(settings, destFormat, view);
  view.Attach(batch);
  batch.StartBatch(selection.Items, settings.SourceFolder);
  if (!batch.Outcome().Started) {
    report.Files = selection.Left;
    return finish(app::ExitBadStart);
  }

  bool stopAsked = false;
  while (batch.Busy()) {
    queue.RunPending(std::chrono::milliseconds(200));
    if (app::InterruptGuard::TakeRequest() && !stopAsked) {
      stopAsked = true;
      batch.InterruptBatch();
    }
    view.Refresh();
  }
  queue.RunPending(std::chrono::milliseconds(0));

  const app::BatchOutcome& outcome = batch.Outcome();
  report.Files = app::AllRecords(selection.Left, selection.Items, outcome, settings.SourceFolder);
  report.Interrupted = outcome.Interrupted;
  const int failed = static_cast<int>(outcome.Failed.size()) + selection.Failed;
  // Every file that was to be compressed counts, the skipped ones too.
  std::string summary = std::to_string(outcome.Compressed) + " of " +
                        std::to_string(batch.State().FileCount + selection.Failed) + " files compressed at " +
                        app::EncodingText(settings);
  if (outcome.Complete > 0) summary += ", " + std::to_string(outcome.Complete) + " already complete";
  if (outcome.Copied > 0) summary += ", " + std::to_string(outcome.Copied) + " copied";
  if (failed > 0) summary += ", " + std::to_string(failed) + " failed";
  const int notRemoved = static_cast<int>(outcome.NotRemoved.size());
  if (notRemoved > 0) {
    summary += ", " + std::to_string(notRemoved) + (notRemoved == 1 ? " source" : " sources") +
               (settings.MoveToTrash ? " not moved to the trash" : " not deleted");
  }
  if (outcome.Interrupted) summary += ", interrupted";
  view.Say(summary);
  if (outcome.Interrupted) return finish(app::ExitInterrupted);
  return finish(failed > 0 || notRemoved > 0 ? app::ExitFileFailed : app::ExitCompressed);
}

}  // namespace ondrix::cli
