#pragma once
// The folder list: the chosen folder's ancestors from the root down, the
// folder itself, then its subfolders, indented by depth. Activating a row
// (double click, Enter) moves into that row's folder. Moving makes the folder
// the process's current folder, so plain file names name files there.
// User-interface thread only.

#include <QListWidget>

class TDirectoryListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TDirectoryListBox(QWidget* parent = nullptr);

  // The folder shown, absolute and clean ("/" for the root).
  QString Directory() const { return fDirectory; }

  // Enters folder (relative names against the current folder). Returns false and
  // changes nothing when it cannot be entered; the reason is in LastError().
  // Emits DirectoryChanged when the folder differs from the one shown.
  bool SetDirectory(const QString& folder);
  QString LastError() const { return fLastError; }

  // Re-reads the subfolders of the folder shown.
  void Refresh();

  // Full path of a row.
  QString PathOf(int row) const;

 signals:
  void DirectoryChanged(const QString& folder);

 private:
  QString fDirectory;
  QString fLastError;
};
