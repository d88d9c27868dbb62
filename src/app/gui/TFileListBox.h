#pragma once
// The file list: the names (without folder) of the files in one folder that
// match a mask, case-insensitively ("*.wav" lists SONG.WAV), sorted; several
// rows can be selected at once. Every row is kRowHeight pixels tall so that a
// list beside it with the same row height lines up row for row.
// User-interface thread only.

#include <QListWidget>

class TFileListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TFileListBox(QWidget* parent = nullptr);

  QString Directory() const { return fDirectory; }
  QString Mask() const { return fMask; }
  // Each re-reads the names.
  void SetDirectory(const QString& folder);
  void SetMask(const QString& mask);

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
};
