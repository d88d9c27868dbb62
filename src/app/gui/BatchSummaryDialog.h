// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The end of a batch in front of the main window: the counts of the files
// compressed, copied, skipped and failed, the skipped and failed files each
// with its reason, the warnings met on the way, and the destination folder with
// a button that opens it in the desktop's file manager. Shown without waiting;
// closing it only hides it. User-interface thread only.

#include <QDialog>

#include <functional>

#include "app/gui/BatchSummary.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace ondrix::gui {

class BatchSummaryDialog : public QDialog {
  Q_OBJECT
 public:
  explicit BatchSummaryDialog(QWidget* owner);

  // Shows summary, centred on the owner.
  void ShowSummary(const BatchSummary& summary);

  // Opens the destination folder; a failure is said in a box.
  void OpenDestinationFolder();
  // What opens a folder (QDesktopServices by default); a test records instead.
  void SetFolderOpener(std::function<bool(const QString& folder)> opener) { fOpenFolder = std::move(opener); }
  QString Destination() const { return fDestination; }

  QLabel* CountsLabel;
  QLabel* DestinationLabel;
  QTreeWidget* FileList;  // status, file, reason; hidden when every file was done
  QPushButton* OpenButton;
  QPushButton* CloseButton;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowDestination();

  QWidget* fOwner;
  QString fDestination;
  std::function<bool(const QString& folder)> fOpenFolder;
};

}  // namespace ondrix::gui
