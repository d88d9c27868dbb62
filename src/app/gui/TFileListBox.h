#pragma once
// The file list: the names (without folder) of the files in one folder that
// match its mask, case-insensitively ("*.wav" lists SONG.WAV), sorted; several
// rows can be selected at once. Every row is kRowHeight pixels tall so that a
// list beside it with the same row height lines up row for row.
// User-interface thread only.

#include <QListWidget>

class TFileListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TFileListBox(QWidget* parent = nullptr);

  QString Directory() const { return fDirectory; }
  QStringList Masks() const { return fMasks; }
  // Each re-reads the names. A name is listed when it matches any of the masks.
  void SetDirectory(const QString& folder);
  void SetMasks(const QStringList& masks);

  // Re-reads the names from the folder; emits NamesRead.
  void Update();

  QStringList Names() const;
  bool IsSelected(int row) const;
  void SetSelected(int row, bool selected);

 signals:
  void NamesRead();

 private:
  QString fDirectory;
  QStringList fMasks{"*.wav"};
};
