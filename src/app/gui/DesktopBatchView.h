// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the batch asks of the desktop: its calls brought back to the
// user-interface thread, its messages as message boxes (those of a running
// batch gathered for its summary instead), and the main window disabled while
// a worker runs. At the batch's end the main window sums it up; an unattended
// start then closes the main window, which ends the program.
// While a file is compressed the progress window shows it, and the messages
// stand in front of it. Borrows the main window and the progress window.
// User-interface thread, except PostToUiThread.

#include <string>
#include <vector>

#include "app/core/Batch.h"

class QWidget;

namespace ondrix::gui {

class MainWindow;
class ProgressWindow;

class DesktopBatchView : public app::BatchView {
 public:
  explicit DesktopBatchView(MainWindow& mainWindow) : fMainWindow(mainWindow) {}

  // The progress window, created after the main window; none leaves the main window alone.
  void SetProgressWindow(ProgressWindow* progressWindow) { fProgressWindow = progressWindow; }

  void PostToUiThread(std::function<void()> call) override;
  void BatchStarted() override;
  void FileStarted(const std::string& source, const std::string& destCaption) override;
  void FileCounted(int fileNumber, int fileCount) override;
  void FilesDoneCounted(int filesDone, int fileCount) override;
  void WorkerStarted(app::FileWorker& worker) override;
  void WorkerEnded() override;
  void Error(const std::string& text) override;
  void Warning(const std::string& text) override;
  void FileFailed(const std::string& fileName, const std::string& reason) override;
  bool AskSaveAnyway(const std::vector<std::string>& sources) override;
  ReplaceAnswer AskReplace(const std::vector<std::string>& inTheWay) override;
  void BatchEnded(bool interrupted) override;

 private:
  // The window a message stands in front of.
  QWidget* MessageParent() const;

  MainWindow& fMainWindow;
  ProgressWindow* fProgressWindow = nullptr;
  std::vector<std::string> fNotes;  // the running batch's warnings
  bool fInTrayAtEnd = false;        // the windows were in the tray when the interruption came
};

}  // namespace ondrix::gui
