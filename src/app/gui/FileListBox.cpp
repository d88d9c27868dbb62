// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/FileListBox.h"

#include <QDir>

#include "app/core/FileList.h"
#include "app/gui/PlainText.h"
#include "app/gui/TextBridge.h"
#include "app/gui/WindowLook.h"

namespace ondrix::gui {

// Keeps the rows in step with three values: the folder, the mask and the extra names. Each setter
// stores its value and calls Update, which throws all rows away and builds them anew from the
// core's listing. Row numbers and the selection therefore do not outlive a setter call, and
// NamesRead tells listeners that the new rows stand.
FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setUniformItemSizes(true);
  // Names that share a long beginning stay apart: their ends ("!.wav") show.
  setTextElideMode(Qt::ElideMiddle);
}

void FileListBox::SetDirectory(const QString& folder) {
  // Tested before fDirectory is overwritten. Setting the same folder again is a plain refresh and
  // keeps the extra names, which files just dropped depend on.
  if (folder != fDirectory) fExtraNames.clear();
  fDirectory = folder;
  Update();
}

void FileListBox::SetMask(const QString& mask) {
  fMask = mask;
  Update();
}

void FileListBox::SetExtraNames(const std::vector<std::string>& names) {
  fExtraNames = names;
  Update();
}

void FileListBox::AddExtraNames(const std::vector<std::string>& names) {
  fExtraNames.insert(fExtraNames.end(), names.begin(), names.end());
  Update();
}

void FileListBox::Update() {
  clear();
  for (const app::FileItem& file : app::ListFolder(ToStdString(fDirectory), ToStdString(fMask), fExtraNames)) {
    // The list passed as parent appends the item and owns it; the next clear deletes it.
    auto* item = new QListWidgetItem(ToQString(file.Name), this);
    item->setSizeHint(QSize(0, kRowHeight));
    item->setToolTip(PlainToolTip(item->text()));
  }
  emit NamesRead();
}

QStringList FileListBox::Names() const {
  QStringList names;
  for (int row = 0; row < count(); ++row) names << item(row)->text();
  return names;
}

// QListWidget::item gives null outside the list, so row must lie between 0 and count() - 1, here
// and in SetSelected.
bool FileListBox::IsSelected(int row) const { return item(row)->isSelected(); }

void FileListBox::SetSelected(int row, bool selected) { item(row)->setSelected(selected); }

}  // namespace ondrix::gui
