#pragma once
// The main window: drive, folder and file lists with the marker column, the
// preview player with the selected file's format, and the buttons that start
// the batch, open the preferences and the about box. User-interface thread only.

#include <QWidget>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class TDirectoryListBox;
class TDriveComboBox;
class TFileListBox;
class TMediaPlayer;

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHelpContext = 1;

  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // "*.*": selects every file, then applies the selection rules.
  void Button4Click();
  // "?": shows a new about box, owned by this window, and waits for it.
  void AboutClick();
  // Lines the marker column up with the file list's first visible row.
  void FileListBox1Down();

  TDriveComboBox* DriveComboBox1;
  TDirectoryListBox* DirectoryListBox1;
  TFileListBox* FileListBox1;
  QListWidget* ListBox;
  QGroupBox* GroupBox1;
  QLabel* FormatLabel;
  TMediaPlayer* MediaPlayer;
  QPushButton* Button2;
  QPushButton* Button4;
  QPushButton* PrefButton;
  QPushButton* Button1;
  QLabel* Label2;
  QLabel* VersionLabel;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool fPlaced = false;
};
