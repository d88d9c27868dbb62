#include "app/gui/TWindowsBatchView.h"

#include <QMessageBox>
#include <QMetaObject>

#include "app/gui/Messages.h"
#include "app/gui/TForm1.h"
#include "app/gui/TProgressForm.h"
#include "app/gui/TextBridge.h"

void TWindowsBatchView::PostToUiThread(std::function<void()> call) {
  // Queued on the main window: a call still waiting when the window goes is dropped with it.
  QMetaObject::invokeMethod(&fForm1, std::move(call), Qt::QueuedConnection);
}

void TWindowsBatchView::BatchStarted() {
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

void TWindowsBatchView::WorkerStarted(MP3Thds&) {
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
  QMessageBox::warning(MessageParent(), "Warning", ToQString(text));
}

void TWindowsBatchView::FileFailed(const std::string& fileName, const std::string& reason) {
  ShowErrorBox(MessageParent(), QString("%1 was not compressed: %2").arg(ToQString(fileName), ToQString(reason)));
}

bool TWindowsBatchView::AskSaveAnyway(const std::vector<std::string>& sources) {
  if (fProgressForm != nullptr) fProgressForm->EndShowing();
  fForm1.setEnabled(true);
  QMessageBox question(QMessageBox::Warning, "Warning", SaveAnywayText, QMessageBox::Yes | QMessageBox::No,
                       &fForm1);
  // The answer holds for every file cut short: each is named.
  QStringList names;
  for (const std::string& source : sources) names << ToQString(source);
  question.setInformativeText(names.join('\n'));
  return question.exec() == QMessageBox::Yes;
}

void TWindowsBatchView::BatchEnded(bool) {
  if (fProgressForm != nullptr) fProgressForm->EndShowing();
  fForm1.BatchEnded();
}
