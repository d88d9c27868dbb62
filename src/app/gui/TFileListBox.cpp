/*
 * Fills a list with the file names of one folder that fit the mask, along with extra names given
 * by the caller. Each setter stores its value and calls Update, which rebuilds the rows and emits
 * NamesRead, even when no name is found.
 */
#include "app/gui/TFileListBox.h"

#include <QDir>

#include "app/core/FileList.h"
#include "app/gui/TextBridge.h"
#include "app/gui/WindowLook.h"

namespace ondrix::gui {

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setUniformItemSizes(true);
  // Names that share a long beginning stay apart: their ends ("!.wav") show.
  setTextElideMode(Qt::ElideMiddle);
}

void TFileListBox::SetDirectory(const QString& folder) {
  // Extra names belong to the folder they were added for. Setting the same folder again keeps
  // them, so a caller can reread the folder without losing them.
  if (folder != fDirectory) fExtraNames.clear();
  fDirectory = folder;
  Update();
}

void TFileListBox::SetMask(const QString& mask) {
  fMask = mask;
  Update();
}

void TFileListBox::SetExtraNames(const std::vector<std::string>& names) {
  fExtraNames = names;
  Update();
}

void TFileListBox::AddExtraNames(const std::vector<std::string>& names) {
  fExtraNames.insert(fExtraNames.end(), names.begin(), names.end());
  Update();
}

// Rebuilds the rows from nothing, so the selection is lost and must be set again by the caller.
void TFileListBox::Update() {
  clear();
  for (const app::FileItem& file : app::ListFolder(ToStdString(fDirectory), ToStdString(fMask), fExtraNames)) {
    auto* item = new QListWidgetItem(ToQString(file.Name), this);
    item->setSizeHint(QSize(0, kRowHeight));
    item->setToolTip(item->text());
  }
  emit NamesRead();
}

QStringList TFileListBox::Names() const {
  QStringList names;
  for (int row = 0; row < count(); ++row) names << item(row)->text();
  return names;
}

// The row must exist, from 0 to count() - 1: item() gives null for others.
bool TFileListBox::IsSelected(int row) const { return item(row)->isSelected(); }

void TFileListBox::SetSelected(int row, bool selected) { item(row)->setSelected(selected); }

}  // namespace ondrix::gui
