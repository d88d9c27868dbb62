// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/DesktopBatchView.h"

#include <QMetaObject>

#include "app/core/Interruption.h"
#include "app/core/UnattendedRun.h"
#include "app/gui/MainWindow.h"
#include "app/gui/Messages.h"
#include "app/gui/ProgressWindow.h"
#include "app/gui/TextBridge.h"

namespace ondrix::gui {

void DesktopBatchView::PostToUiThread(std::function<void()> call) {
  // Queued on the main window: a call still waiting when the window goes is dropped with it.
  QMetaObject::invokeMethod(&fMainWindow, std::move(call), Qt::QueuedConnection);
}

void DesktopBatchView::BatchStarted() {
  fNotes.clear();
  if (fProgressWindow != nullptr) fProgressWindow->BatchStarted();
}

void DesktopBatchView::FileStarted(const std::string& source, const std::string& destCaption) {
  if (fProgressWindow != nullptr) fProgressWindow->FileStarted(source, destCaption);
}

void DesktopBatchView::FileCounted(int fileNumber, int fileCount) {
  if (fProgressWindow != nullptr) fProgressWindow->FileCounted(fileNumber, fileCount);
}

void DesktopBatchView::FilesDoneCounted(int filesDone, int fileCount) {
  if (fProgressWindow != nullptr) fProgressWindow->FilesDoneCounted(filesDone, fileCount);
}

void DesktopBatchView::WorkerStarted(app::FileWorker&) {
  fMainWindow.setEnabled(false);
  if (fProgressWindow != nullptr) fProgressWindow->WorkerStarted();
}

void DesktopBatchView::WorkerEnded() {
  if (fProgressWindow != nullptr) fProgressWindow->WorkerEnded();
}

QWidget* DesktopBatchView::MessageParent() const {
  if (fProgressWindow != nullptr && fProgressWindow->isVisible()) return fProgressWindow;
  return &fMainWindow;
}

void DesktopBatchView::Error(const std::string& text) { ShowErrorBox(MessageParent(), ToQString(text)); }

void DesktopBatchView::Warning(const std::string& text) {
  // An unattended run says it on standard error at once, as in the terminal.
  if (const app::UnattendedRun* run = fMainWindow.Unattended()) run->Warning(text);
  // A running batch keeps going: its warnings wait for the summary at its end.
  if (fMainWindow.batch().Busy())
    fNotes.push_back(text);
  else
    ShowWarningBox(MessageParent(), ToQString(text));
}

void DesktopBatchView::FileFailed(const std::string& fileName, const std::string& reason) {
  // The batch records the file with its reason; the summary at its end lists
  // it. An unattended run says it on standard error too, as in the terminal.
  if (const app::UnattendedRun* run = fMainWindow.Unattended()) run->FileFailed(fileName, reason);
}

bool DesktopBatchView::AskSaveAnyway(const std::vector<std::string>& sources) {
  fInTrayAtEnd = fProgressWindow != nullptr && fProgressWindow->InTray();
  if (fProgressWindow != nullptr) fProgressWindow->EndShowing();
  fMainWindow.setEnabled(true);
  // A stop from outside (kill, systemd, a closed session) has nobody to ask.
  if (app::InterruptGuard::Terminated()) return false;
  // The answer holds for every file cut short: each is named.
  QStringList names;
  for (const std::string& source : sources) names << ToQString(source);
  return AskWarning(&fMainWindow, app::SaveAnywayText, QMessageBox::Yes | QMessageBox::No, names.join('\n')) ==
         QMessageBox::Yes;
}

app::BatchView::ReplaceAnswer DesktopBatchView::AskReplace(const std::vector<std::string>& inTheWay) {
  QStringList lines;
  for (const std::string& line : inTheWay) lines << ToQString(line);
  switch (AskReplaceOrSkip(MessageParent(), app::ReplaceQuestionText, lines.join('\n'))) {
    case QMessageBox::Yes:
      return ReplaceAnswer::Replace;
    case QMessageBox::No:
      if (app::UnattendedRun* run = fMainWindow.Unattended()) run->SkippedAtUsersWord();
      return ReplaceAnswer::Skip;
    default:
      return ReplaceAnswer::Cancel;
  }
}

void DesktopBatchView::BatchEnded(bool interrupted) {
  // After the question the windows are out of the tray already; its answer came first.
  const bool inTray = interrupted ? fInTrayAtEnd : fProgressWindow != nullptr && fProgressWindow->InTray();
  fInTrayAtEnd = false;
  if (fProgressWindow != nullptr) fProgressWindow->EndShowing();
  fMainWindow.BatchEnded(inTray, std::move(fNotes));
  fNotes.clear();
}

}  // namespace ondrix::gui
