// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/FolderListBox.h"

#include <QDir>
#include <QPainter>
#include <QStyledItemDelegate>

namespace ondrix::gui {

namespace {

// Shows a path and its subfolders as an indented tree in a flat list. Refresh builds the rows from
// fDirectory and stores each row's full path and depth under two item roles. The delegate reads
// the depth to shift the row, while activation and PathOf read the path. The constructor and
// ShowDirectory set fDirectory, and both call Refresh afterwards, so the rows follow it.
constexpr int kPathRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;
constexpr int kIndentPixels = 8;

// Draws each row shifted right by its depth, icon and all.
class IndentDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem shifted(option);
    // A row of depth 3 starts 3 * 8 = 24 pixels further right. Only the left edge moves, so the
    // row still ends where the list does.
    shifted.rect.setLeft(option.rect.left() + index.data(kDepthRole).toInt() * kIndentPixels);
    QStyledItemDelegate::paint(painter, shifted, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Widened by the same shift that paint applies, or the end of a deep row would be missing from
    // the width the list reckons with.
    size.rwidth() += index.data(kDepthRole).toInt() * kIndentPixels;
    return size;
  }
};

}  // namespace

FolderListBox::FolderListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new IndentDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Queued: moving rebuilds the rows, which must not happen inside the row's own event.
  connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    // Copied out of the item now, because the item may be deleted before the queued call runs.
    const QString path = item->data(kPathRole).toString();
    QMetaObject::invokeMethod(
        this, [this, path] { emit FolderActivated(path); }, Qt::QueuedConnection);
  });
  fDirectory = QDir::currentPath();
  Refresh();
}

void FolderListBox::ShowDirectory(const QString& folder) {
  // Cleaned before the comparison, so that "/music/" and "/music" count as the same folder and no
  // change is signalled.
  const QString shown = QDir::cleanPath(folder);
  const bool moved = shown != fDirectory;
  fDirectory = shown;
  Refresh();
  if (moved) emit DirectoryChanged(fDirectory);
}

void FolderListBox::Refresh() {
  clear();
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
  auto add = [this](const QIcon& icon, const QString& text, const QString& path, int depth) {
    auto* item = new QListWidgetItem(icon, text, this);
    item->setData(kPathRole, path);
    item->setData(kDepthRole, depth);
  };

  add(open, "/", "/", 0);
  const QStringList parts = fDirectory.split('/', Qt::SkipEmptyParts);
  QString path;
  for (const QString& part : parts) {
    path += "/" + part;
    // For "/home/music" the rows are "/" at depth 0, "home" at 1 and "music" at 2, by the slashes
    // in their paths; the subfolders follow at 2 + 1 = 3.
    add(open, part, path, static_cast<int>(path.count('/')));
  }
  // The last row so far is the folder itself, so this has to be taken before the subfolders are
  // added.
  const int current = count() - 1;
  const int depth = static_cast<int>(parts.size()) + 1;
  const QStringList subfolders =
      QDir(fDirectory).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : subfolders) add(closed, name, QDir(fDirectory).filePath(name), depth);
  setCurrentRow(current);
}

QString FolderListBox::PathOf(int row) const {
  const QListWidgetItem* entry = item(row);
  // A row outside the list gives an empty path.
  return entry == nullptr ? QString() : entry->data(kPathRole).toString();
}

}  // namespace ondrix::gui
