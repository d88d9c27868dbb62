#include "app/gui/TWindowsBatchView.h"

#include <QMessageBox>
#include <QMetaObject>

#include "app/gui/Messages.h"
#include "app/gui/TForm1.h"
#include "app/gui/TextBridge.h"

void TWindowsBatchView::PostToUiThread(std::function<void()> call) {
  // Queued on the main window: a call still waiting when the window goes is dropped with it.
  QMetaObject::invokeMethod(&fForm1, std::move(call), Qt::QueuedConnection);
}

void TWindowsBatchView::WorkerStarted(MP3Thds&) { fForm1.setEnabled(false); }

void TWindowsBatchView::Error(const std::string& text) { ShowErrorBox(&fForm1, ToQString(text)); }

void TWindowsBatchView::Warning(const std::string& text) {
  QMessageBox::warning(&fForm1, "Warning", ToQString(text));
}

void TWindowsBatchView::FileFailed(const std::string& fileName, const std::string& reason) {
  ShowErrorBox(&fForm1, QString("%1 was not compressed: %2").arg(ToQString(fileName), ToQString(reason)));
}

bool TWindowsBatchView::AskSaveAnyway() {
  fForm1.setEnabled(true);
  return QMessageBox::warning(&fForm1, "Warning", SaveAnywayText, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

void TWindowsBatchView::BatchEnded(bool) { fForm1.BatchEnded(); }
