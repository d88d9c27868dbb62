#include "app/gui/TFileListBox.h"

#include <QDir>

#include "app/gui/WindowLook.h"

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent), fDirectory(QDir::currentPath()) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setUniformItemSizes(true);
  Update();
}

void TFileListBox::SetDirectory(const QString& folder) {
  fDirectory = folder;
  Update();
}

void TFileListBox::SetMask(const QString& mask) {
  fMask = mask;
  Update();
}

void TFileListBox::Update() {
  clear();
  QDir folder(fDirectory);
  folder.setNameFilters({fMask});
  folder.setFilter(QDir::Files);  // without QDir::CaseSensitive the mask ignores letter case
  folder.setSorting(QDir::Name | QDir::IgnoreCase);
  for (const QString& name : folder.entryList()) {
    auto* item = new QListWidgetItem(name, this);
    item->setSizeHint(QSize(0, kRowHeight));
  }
  emit NamesRead();
}

QStringList TFileListBox::Names() const {
  QStringList names;
  for (int row = 0; row < count(); ++row) names << item(row)->text();
  return names;
}

bool TFileListBox::IsSelected(int row) const { return item(row)->isSelected(); }

void TFileListBox::SetSelected(int row, bool selected) { item(row)->setSelected(selected); }
