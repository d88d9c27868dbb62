// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/TerminalBatch.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <utility>

#include "app/cli/PrintableText.h"
#include "app/cli/ProgressLine.h"
#include "app/cli/UiQueue.h"
#include "app/core/Batch.h"
#include "app/core/DestFormat.h"
#include "app/core/Interruption.h"
#include "app/core/Paths.h"
#include "app/core/ThreadPriority.h"
#include "app/core/UnattendedRun.h"
#include "wave/WaveFormat.h"

namespace ondrix::cli {

namespace {

int TerminalWidth() {
  winsize size{};
  // A width of 20 columns or less, 0 included, is taken as unknown and replaced by 80.
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 20) return size.ws_col;
  return 80;
}

volatile std::sig_atomic_t gResized = 0;
extern "C" void OnResize(int) { gResized = 1; }

// While it lives, a resized terminal (SIGWINCH) is noted for the progress
// line, which then measures the width again.
class ResizeWatch {
 public:
  ResizeWatch() {
    struct sigaction action {};
    action.sa_handler = OnResize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // the batch's reads and writes go on
    sigaction(SIGWINCH, &action, &fPrevious);
  }
  ~ResizeWatch() { sigaction(SIGWINCH, &fPrevious, nullptr); }
  ResizeWatch(const ResizeWatch&) = delete;
  ResizeWatch& operator=(const ResizeWatch&) = delete;

  // Whether the terminal was resized since the last call.
  static bool TakeResize() { return std::exchange(gResized, 0) != 0; }

 private:
  struct sigaction fPrevious {};
};

class TerminalView : public app::BatchView {
 public:
  // Files are named by their path below sourceFolder. verbosity -1 shows no
  // progress, warnings nor summary; 1 adds a line for each file as it ends.
  TerminalView(UiQueue& queue, std::string sourceFolder, const app::UnattendedRun& run, int verbosity)
      : fQueue(queue),
        fRun(run),
        fSourceFolder(std::move(sourceFolder)),
        fVerbosity(verbosity),
        fLive(isatty(STDERR_FILENO) != 0 && verbosity >= 0),
        fWidth(fLive ? TerminalWidth() : 1000) {}

  bool Quiet() const { return fVerbosity < 0; }

  void Attach(const app::Batch& batch) { fBatch = &batch; }

  void PostToUiThread(std::function<void()> call) override { fQueue.Post(std::move(call)); }

  void FileStarted(const std::string& source, const std::string&) override {
    fName = PrintableText(app::PathBelow(source, fSourceFolder));
  }

  void WorkerStarted(app::FileWorker&) override { Refresh(); }

  void WorkerEnded() override {
    if (Quiet()) return;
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
    if (fVerbosity > 0) {
      std::string outputs;
      for (const std::string& output : record.Outputs) outputs += (outputs.empty() ? " into " : ", ") + output;
      Say(app::PathBelow(record.Source, fSourceFolder) + ": " + app::FileStatusName(record.Status) + outputs +
          (record.Reason.empty() ? "" : " (" + record.Reason + ")"));
      Refresh();
      return;
    }
    if (!SeveralAtOnce() || Quiet()) return;
    ClearLine();
    const std::string name = PrintableText(app::PathBelow(record.Source, fSourceFolder));
    std::fprintf(stderr, "%s\n",
                 FileEndLine(filesDone, fileCount, name, app::FileStatusName(record.Status), fWidth - 1).c_str());
    Refresh();
  }

  void PriorityRefused(app::ThreadLevel wanted, app::ThreadLevel has) override {
    if (fPriorityReported || Quiet()) return;  // the same for every file: said once
    fPriorityReported = true;
    Say(std::string("warning: the system refused the priority \"") + app::LevelName(wanted) +
        "\" (raising a priority needs the CAP_SYS_NICE privilege); compressing at \"" + app::LevelName(has) + "\"");
  }

  void Error(const std::string& text) override {
    Say(text == app::NoFileSelectedText && !fNothingMatched.empty() ? fNothingMatched : text);
  }
  void Warning(const std::string& text) override {
    if (!Quiet()) fRun.Warning(text);
  }
  // Nothing matched: said with the folder and the mask.
  void SetNothingMatchedText(std::string text) { fNothingMatched = std::move(text); }
  void FileFailed(const std::string& fileName, const std::string& reason) override {
    fRun.FileFailed(fileName, reason);
  }
  // Nobody to ask: the files in the way are kept, and the summary says how to replace them.
  ReplaceAnswer AskReplace(const std::vector<std::string>& inTheWay) override {
    fInTheWay = inTheWay.size();
    return ReplaceAnswer::Skip;
  }
  std::size_t InTheWay() const { return fInTheWay; }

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

  // Every message goes through here: the live line is erased first, and control characters in file
  // names or reasons are escaped.
  void Say(const std::string& text) {
    ClearLine();
    std::fprintf(stderr, "ondrix: %s\n", PrintableText(text).c_str());
  }

 private:
  bool SeveralAtOnce() const { return fBatch != nullptr && fBatch->State().FilesAtOnce > 1; }
  std::string Line() {
    if (fLive && ResizeWatch::TakeResize()) fWidth = TerminalWidth();
    const app::BatchSnapshot snapshot = fBatch->Snapshot();
    const app::ProgressFigures figures = app::ComputeProgress(snapshot.Progress);
    if (SeveralAtOnce()) {
      return BatchProgressLine(snapshot.FilesDone, snapshot.FilesInFlight, snapshot.FileCount, figures, fWidth - 1);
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
  const app::UnattendedRun& fRun;
  const std::string fSourceFolder;
  const int fVerbosity;
  const app::Batch* fBatch = nullptr;
  bool fLive;
  ResizeWatch fResizeWatch;
  int fWidth;
  bool fLineShown = false;
  std::size_t fInTheWay = 0;  // files at output names that this batch may not replace
  std::string fNothingMatched;
  bool fPriorityReported = false;
  std::string fName;
};

}  // namespace

int RunUnattendedBatch(const app::Settings& settings, const app::CommandLine& commandLine,
                       const app::UnattendedOptions& options) {
  UiQueue queue;
  TerminalView* shown = nullptr;
  const bool quiet = options.Verbosity < 0;
  app::UnattendedRun run(settings, commandLine, options, [&shown, quiet](const std::string& text) {
    // --quiet: errors only; a folder made for the outputs is no failure to tell.
    if (quiet && (text.rfind("warning: ", 0) == 0 || text.rfind("created the destination folder", 0) == 0)) return;
    if (shown != nullptr) shown->Say(text);
  });
  TerminalView view(queue, settings.SourceFolder, run, options.Verbosity);
  view.SetNothingMatchedText(std::string(app::NoFileSelectedText) + " (no file in " + settings.SourceFolder +
                             (options.Recursive ? " or its subfolders" : "") + " matches " + commandLine.FileMask +
                             ")");
  shown = &view;
  if (!run.Prepare()) return run.ExitStatus();

  wave::WaveFormat destFormat;
  app::BuiltDestFormat(settings, destFormat);
  app::InterruptGuard interruptGuard;
  app::Batch batch(settings, destFormat, view);
  view.Attach(batch);
  if (!run.Start(batch)) return run.ExitStatus();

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
  const int status = run.Finish(batch);
  if (view.InTheWay() > 0) {
    const bool one = view.InTheWay() == 1;
    view.Say(std::to_string(view.InTheWay()) +
             (one ? " file at an output's name is kept, and its source"
                  : " files at outputs' names are kept, and their sources") +
             "; /Overwrite (--overwrite) replaces " + (one ? "it" : "them") + " whatever made " +
             (one ? "it" : "them"));
  }
  return status;
}

}  // namespace ondrix::cli
