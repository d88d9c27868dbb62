// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file list: the names (without folder) of the files in one folder that
// match its mask, case-insensitively ("*.wav" lists SONG.WAV), and the extra
// names that exist there, sorted (the core's ListFolder); several rows can be
// selected at once. Every row is kRowHeight pixels tall so that a
// list beside it with the same row height lines up row for row, and shows its
// whole name in its tooltip. Extra names may be whole paths of files in other
// folders (files dropped on the window); they stay until the folder changes.
// User-interface thread only.

#include <QListWidget>

#include <string>
#include <vector>

namespace ondrix::gui {

class FileListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit FileListBox(QWidget* parent = nullptr);

  // Empty until the first SetDirectory.
  QString Directory() const { return fDirectory; }
  QString Mask() const { return fMask; }
  // Each re-reads the names; another folder lets go of the extra names.
  void SetDirectory(const QString& folder);
  void SetMask(const QString& mask);
  void SetExtraNames(const std::vector<std::string>& names);
  void AddExtraNames(const std::vector<std::string>& names);

  // Re-reads the names from the folder; emits NamesRead.
  void Update();

  QStringList Names() const;
  bool IsSelected(int row) const;
  void SetSelected(int row, bool selected);

 signals:
  void NamesRead();

 private:
  QString fDirectory;
  QString fMask = "*.wav";
  std::vector<std::string> fExtraNames;
};

}  // namespace ondrix::gui
