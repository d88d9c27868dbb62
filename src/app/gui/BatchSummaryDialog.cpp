// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/BatchSummaryDialog.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "app/gui/Messages.h"
#include "app/gui/PlainText.h"
#include "app/gui/TaskbarEntry.h"
#include "app/gui/TextBridge.h"
#include "app/gui/WindowLook.h"

namespace ondrix::gui {

// Shows the result of a batch in a window that can be refilled. The constructor builds the widgets
// once; ShowSummary replaces the texts and rows, works out the size, then places and shows the
// window. The whole destination path stays in fDestination, from which ShowDestination makes the
// shortened text, again whenever the event filter sees the label resized. The function that opens
// the folder is stored, so it can be exchanged without touching the button.
BatchSummaryDialog::BatchSummaryDialog(QWidget* owner)
    : QDialog(owner),
      fOwner(owner),
      fOpenFolder([](const QString& folder) { return QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); }) {
  setObjectName("SummaryForm");
  setWindowTitle("Ondrix");
  setModal(false);
  setFont(WindowFont());

  CountsLabel = PlainTextLabel(new QLabel(this));
  CountsLabel->setObjectName("CountsLabel");
  QFont bold = WindowFont(13);
  bold.setBold(true);
  CountsLabel->setFont(bold);
  DestinationLabel = PlainTextLabel(new QLabel(this));
  DestinationLabel->setObjectName("DestinationLabel");
  // With its width ignored by the layout, a long path cannot force the window wider; the text is
  // fitted to the label instead.
  DestinationLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  DestinationLabel->installEventFilter(this);  // the path is shortened to the label's width
  FileList = new QTreeWidget(this);
  FileList->setObjectName("FileList");
  FileList->setHeaderLabels({"Status", "File", "Reason"});
  FileList->setRootIsDecorated(false);
  FileList->setUniformRowHeights(true);
  FileList->setSelectionMode(QAbstractItemView::NoSelection);
  FileList->setFocusPolicy(Qt::NoFocus);
  FileList->header()->setStretchLastSection(true);

  OpenButton = new QPushButton("&Open Folder", this);
  OpenButton->setObjectName("OpenButton");
  // Push buttons in a dialog are auto-default, so with the focus here Return would press this one;
  // switched off, Return stays with Close.
  OpenButton->setAutoDefault(false);
  CloseButton = new QPushButton("&Close", this);
  CloseButton->setObjectName("CloseButton");
  CloseButton->setDefault(true);
  connect(OpenButton, &QPushButton::clicked, this, &BatchSummaryDialog::OpenDestinationFolder);
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OpenButton);
  buttons->addWidget(CloseButton);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(10, 10, 10, 10);
  column->addWidget(CountsLabel);
  column->addWidget(DestinationLabel);
  column->addWidget(FileList, 1);
  column->addLayout(buttons);
}

void BatchSummaryDialog::ShowSummary(const BatchSummary& summary) {
  CountsLabel->setText(ToQString(CountsText(summary)));
  fDestination = ToQString(summary.Destination);
  // An empty destination leaves nothing to open.
  OpenButton->setEnabled(!fDestination.isEmpty());
  FileList->clear();
  for (const SummaryRow& file : summary.NotDone) {
    // The name reads best in the list; the tooltips hold the whole path and reason.
    const QString source = ToQString(file.Source);
    // The name starts after the last slash: "/a/b.mp3" has it at index 2, giving "b.mp3". Without
    // a slash lastIndexOf returns -1, and mid(0) keeps the whole text. The list owns the row from
    // its construction.
    auto* row = new QTreeWidgetItem(
        FileList, {ToQString(file.StatusText), source.mid(source.lastIndexOf('/') + 1), ToQString(file.Reason)});
    row->setToolTip(0, PlainToolTip(row->text(0)));
    row->setToolTip(1, PlainToolTip(source));
    row->setToolTip(2, PlainToolTip(row->text(2)));
  }
  for (const std::string& note : summary.Notes) {
    // A warning has no file of its own, so that column stays empty; warnings follow the files.
    auto* row = new QTreeWidgetItem(FileList, {"warning", QString(), ToQString(note)});
    row->setToolTip(2, PlainToolTip(row->text(2)));
  }
  // Has to come before the sizing below, which asks whether the list is shown.
  FileList->setVisible(FileList->topLevelItemCount() > 0);
  FileList->resizeColumnToContents(0);
  FileList->resizeColumnToContents(1);
  // A long file name gets at most 240 pixels, which leaves room for the reason.
  FileList->setColumnWidth(1, std::min(FileList->columnWidth(1), 240));
  layout()->activate();  // the size hints below follow what is shown now
  // As tall as the rows need, up to a dozen; the list scrolls past that.
  const int rows = std::min(FileList->topLevelItemCount(), 12);
  const int rowHeight = std::max(FileList->fontMetrics().height() + 4, 16);
  // isVisibleTo leaves out whether the dialog itself is on screen, since it may still be hidden
  // here. Three rows of 20 pixels ask for 600 by 190; no rows ask for 420 by 110.
  const QSize wanted = FileList->isVisibleTo(this) ? QSize(600, 130 + rows * rowHeight) : QSize(420, 110);
  resize(wanted.expandedTo(minimumSizeHint()));
  // Called directly because a new path may arrive without any change in the label's width, and
  // then no resize event would refresh the text.
  ShowDestination();
  PlaceOn(this, fOwner);
  show();
  KeepOffTheTaskbar(this);  // the main window's entry stands for the program
  raise();
  activateWindow();
}

void BatchSummaryDialog::ShowDestination() {
  const QString caption = "Outputs in: ";
  // The caption's width is taken off first, so only the path is shortened.
  const int room = DestinationLabel->width() - DestinationLabel->fontMetrics().horizontalAdvance(caption);
  DestinationLabel->setText(caption + ElidedPath(fDestination, DestinationLabel->fontMetrics(), room));
  DestinationLabel->setToolTip(PlainToolTip(fDestination));
}

bool BatchSummaryDialog::eventFilter(QObject* watched, QEvent* event) {
  // The filter only watches: the event still goes on to the base class, and so to the label.
  if (watched == DestinationLabel && event->type() == QEvent::Resize) ShowDestination();
  return QDialog::eventFilter(watched, event);
}

void BatchSummaryDialog::OpenDestinationFolder() {
  if (!fOpenFolder(fDestination)) ShowErrorBox(this, "Could not open the folder " + fDestination);
}

}  // namespace ondrix::gui
