#include "app/gui/TWindowsBatchView.h"

#include <QMetaObject>

#include "app/cli/Interruption.h"
#include "app/gui/Messages.h"
#include "app/gui/TForm1.h"
#include "app/gui/TProgressForm.h"
#include "app/gui/TextBridge.h"

namespace ondrix::gui {

void TWindowsBatchView::PostToUiThread(std::function<void()> call) {
  // Queued on the main window: a call still waiting when the window goes is dropped with it.
  QMetaObject::invokeMethod(&fForm1, std::move(call), Qt::QueuedConnection);
}

void TWindowsBatchView::BatchStarted() {
  fNotes.clear();
  if (fProgressForm != nullptr) fProgressForm->BatchStarted();
}

void TWindowsBatchView::FileStarted(const std::string& source, const std::string& destCaption) {
  if (fProgressForm != nullptr) fProgressForm->FileStarted(source, destCaption);
}

void TWindowsBatchView::FileCounted(int fileNumber, int fileCount) {
  if (fProgressForm != nullptr) fProgressForm->FileCounted(fileNumber, fileCount);
}

void TWindowsBatchView::FilesDoneCounted(int filesDone, int fileCount) {
  if (fProgressForm != nullptr) fProgressForm->FilesDoneCounted(filesDone, fileCount);
}

void TWindowsBatchView::WorkerStarted(app::FileWorker&) {
  fForm1.setEnabled(false);
  if (fProgressForm != nullptr) fProgressForm->WorkerStarted();
}

void TWindowsBatchView::WorkerEnded() {
  if (fProgressForm != nullptr) fProgressForm->WorkerEnded();
}

QWidget* TWindowsBatchView::MessageParent() const {
  if (fProgressForm != nullptr && fProgressForm->isVisible()) return fProgressForm;
  return &fForm1;
}

void TWindowsBatchView::Error(const std::string& text) { ShowErrorBox(MessageParent(), ToQString(text)); }

void TWindowsBatchView::Warning(const std::string& text) {
  // A running batch keeps going: its warnings wait for the summary at its end.
  if (fForm1.batch().Busy())
    fNotes.push_back(text);
  else
    ShowWarningBox(MessageParent(), ToQString(text));
}

void TWindowsBatchView::FileFailed(const std::string&, const std::string&) {
  // The batch records the file with its reason; the summary at its end lists it.
}

bool TWindowsBatchView::AskSaveAnyway(const std::vector<std::string>& sources) {
  fInTrayAtEnd = fProgressForm != nullptr && fProgressForm->InTray();
  if (fProgressForm != nullptr) fProgressForm->EndShowing();
  fForm1.setEnabled(true);
  // A stop from outside (kill, systemd, a closed session) has nobody to ask.
  if (cli::InterruptGuard::Terminated()) return false;
  // The answer holds for every file cut short: each is named.
  QStringList names;
  for (const std::string& source : sources) names << ToQString(source);
  return AskWarning(&fForm1, app::SaveAnywayText, QMessageBox::Yes | QMessageBox::No, names.join('\n')) ==
         QMessageBox::Yes;
}

app::BatchView::ReplaceAnswer TWindowsBatchView::AskReplace(const std::vector<std::string>& inTheWay) {
  QStringList lines;
  for (const std::string& line : inTheWay) lines << ToQString(line);
  switch (AskReplaceOrSkip(MessageParent(), app::ReplaceQuestionText, lines.join('\n'))) {
    case QMessageBox::Yes: return ReplaceAnswer::Replace;
    case QMessageBox::No: return ReplaceAnswer::Skip;
    default: return ReplaceAnswer::Cancel;
  }
}

void TWindowsBatchView::BatchEnded(bool interrupted) {
  // After the question the windows are out of the tray already; its answer came first.
  const bool inTray = interrupted ? fInTrayAtEnd : fProgressForm != nullptr && fProgressForm->InTray();
  fInTrayAtEnd = false;
  if (fProgressForm != nullptr) fProgressForm->EndShowing();
  fForm1.BatchEnded(inTray, std::move(fNotes));
  fNotes.clear();
}

}  // namespace ondrix::gui
