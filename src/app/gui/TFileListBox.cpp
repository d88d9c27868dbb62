#include "app/gui/TFileListBox.h"

#include <QDir>

#include <algorithm>
#include <vector>

#include "app/core/Paths.h"
#include "app/gui/TextBridge.h"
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

void TFileListBox::SetMasks(const QStringList& masks) {
  fMasks = masks;
  Update();
}

void TFileListBox::Update() {
  clear();
  std::vector<std::string> masks;
  for (const QString& mask : fMasks) masks.push_back(ToStdString(mask));
  const QStringList names = QDir(fDirectory).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : names) {
    const std::string bytes = ToStdString(name);
    if (std::none_of(masks.begin(), masks.end(), [&](const std::string& mask) { return MatchesMask(bytes, mask); }))
      continue;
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
