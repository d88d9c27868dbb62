// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder list: the folder's ancestors from the root down, the folder
// itself, then its subfolders, indented by depth. It only shows: activating a
// row (double click, Enter) asks its owner to move there (FolderActivated), and
// the owner enters the folder and then calls ShowDirectory.
// User-interface thread only.

#include <QListWidget>

namespace ondrix::gui {

class FolderListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit FolderListBox(QWidget* parent = nullptr);

  // The folder shown, absolute and clean ("/" for the root).
  QString Directory() const { return fDirectory; }

  // Shows folder; emits DirectoryChanged when it differs from the one shown.
  void ShowDirectory(const QString& folder);

  // Re-reads the subfolders of the folder shown.
  void Refresh();

  // Full path of a row.
  QString PathOf(int row) const;

 signals:
  void FolderActivated(const QString& folder);
  void DirectoryChanged(const QString& folder);

 private:
  QString fDirectory;
};

}  // namespace ondrix::gui
