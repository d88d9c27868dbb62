// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: drive, folder and file lists with the marker column, the
// preview player with the selected file's format, and the buttons that start
// the batch, open the preferences and the about box. It can be resized (the
// lists take the room) and takes files and folders dropped on it. At a batch's
// end it sums the batch up. Borrows the run's state; closing it in an
// interactive start writes the settings file (its own place too), then emits
// Closed. User-interface thread only.

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "app/core/Batch.h"
#include "app/gui/BatchSummary.h"
#include "app/gui/DesktopNotice.h"
#include "app/gui/PlayerButtonRow.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class QTimer;
namespace ondrix::app {
class Batch;
class UnattendedRun;
}  // namespace ondrix::app
namespace ondrix::wave {
class WaveFormat;
}  // namespace ondrix::wave

namespace ondrix::gui {

struct RunState;
class PreviewPlayer;
class DesktopBatchView;
class FolderListBox;
class BatchSummaryDialog;
class DriveComboBox;
class FileListBox;
class PreferencesDialog;
class ProgressWindow;

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHelpContext = 1;

  explicit MainWindow(RunState& state, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The preferences dialog, created after this window; borrowed.
  void SetPreferencesDialog(PreferencesDialog* preferences) { fPreferences = preferences; }
  // The progress window, created after this window; borrowed, none to let go of it.
  void SetProgressWindow(ProgressWindow* progressWindow);

  // Enters folder and shows it in the folder list (the core's folder mover).
  // Throws InOutError naming the folder when it cannot be entered.
  void MoveFolder(const std::string& folder);

  // A stop from outside (SIGTERM, SIGHUP, Ctrl-C): a running batch is
  // interrupted, as closing the window during it does, and the window closes
  // once it has ended; without a batch the window closes at once.
  void StopFromOutside();

  // What an unattended start does first: hides the controls for interactive
  // use and gives the file list the command line's file mask.
  void ReduceForUnattendedStart();
  // Files named on the command line beside the mask join the file list.
  void AddNamesToFileList(const std::vector<std::string>& names);

  // The summary line and the dialog's bit rate from the settings as they stand.
  void ShowTargetFormat();

  // The folder was moved (or the batch ended): reads the file list again and
  // marks each file, deselecting those that may not be compressed.
  void FolderChanged();
  // The file list's click event: lines up the markers, opens the first
  // selected file in the player and shows its format, applies the selection rules.
  void FileSelectionChanged();
  // A player button, before the player's own action.
  void PlayerButtonClicked(PlayerButton button);
  // "Compress": closes the player and starts the batch over the selected files.
  void CompressSelection();
  // The batch is over: an unattended start sends its summary as a desktop
  // notification and ends with the terminal's exit status; an interactive one
  // reads the folder again and shows the summary (and notifies as well when the
  // windows were in the tray). notes: the warnings the batch met.
  void BatchEnded(bool windowsWereInTray, std::vector<std::string> notes);
  // An unattended start that cannot run: says why and ends with status.
  void EndUnattendedStart(const QString& why, int status);
  // An unattended start, once the settings are read: shows the window with
  // every file of the list selected, then hands the batch to the core's
  // unattended run, which selects, checks and starts it. False when the run
  // ended at once (the status is set and the window closes).
  bool RunUnattended();
  // The unattended run going on; none in an interactive start.
  app::UnattendedRun* Unattended() const { return fUnattended.get(); }
  // "*.*": selects every file, then applies the selection rules.
  void SelectAllFiles();
  // "Preferences...": shows the dialog without waiting.
  void ShowPreferences();
  // "?": shows a new about box, owned by this window, and waits for it.
  void ShowAbout();
  // Lines the marker column up with the file list's first visible row.
  void AlignMarkers();
  // Files and folders brought in (dropped): the first folder moves the lists
  // to it; the files become the selection, those of other folders added to the list.
  void DropPaths(const QStringList& paths);
  // What the last batch did, as its end told the user.
  const BatchSummary& LastSummary() const { return fLastSummary; }
  // What sends desktop notifications; a test records them instead.
  void SetNotifier(DesktopNotifier notifier) { fNotify = std::move(notifier); }

  DriveComboBox* DriveBox;
  FolderListBox* FolderList;
  FileListBox* FileList;
  QListWidget* MarkerColumn;
  QGroupBox* PlayerBox;
  QLabel* FormatLabel;
  PlayerButtonRow* PlayerButtons;
  QPushButton* CompressButton;
  QPushButton* SelectAllButton;
  QPushButton* PreferencesButton;
  QPushButton* AboutButton;
  QLabel* SummaryLabel;
  QLabel* VersionLabel;
  QSlider* PositionSlider;  // the player's position in the file
  QLabel* TimeLabel;        // time played / total time
  QLabel* NoSoundLabel;     // in the buttons' place when no sound device can play
  BatchSummaryDialog* SummaryDialog;

  // The target format, as the last ShowTargetFormat built it.
  std::unique_ptr<wave::WaveFormat> DestFormat;
  PreviewPlayer& Player() { return *fPlayer; }
  app::Batch& batch() { return *fBatch; }

 signals:
  void Closed();

 protected:
  void setVisible(bool visible) override;
  void showEvent(QShowEvent* event) override;
  // FormClose.
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // A folder the user chose in the drive or folder list; a failure is shown.
  void UserMovesFolder(const QString& folder);

  // The player's own action for a button, after PlayerButtonClicked.
  void PlayerButtonAction(PlayerButton button);
  // Deselects, without a click event, the files that may not be compressed.
  void ApplySelectionRules();
  std::string FileOfRow(int row) const;
  // The format of the first selected file in FormatLabel and that file in the
  // player; nothing shown and the player closed when none is selected.
  void ShowFirstSelected();
  void PlayerEnded();
  // The player's buttons for what it does now: Play while stopped, the others
  // while playing, all of them while paused; none when it cannot play.
  void ShowPlayerButtons();
  void ShowPlayerPosition();
  void ShowSoundNotice(bool noDevice);
  // The player closed and its buttons off, before a batch starts.
  void StopPlayer();
  // Selects every file of the list, then applies the selection rules.
  void SelectEveryFile();
  // Where the settings file left the window (wholly on a screen), or the screen's centre.
  void PlaceOnScreen();
  // Keeps the window's place in the settings, for the settings file.
  void RememberPlace();

  RunState& fState;
  PreferencesDialog* fPreferences = nullptr;
  std::unique_ptr<PreviewPlayer> fPlayer;
  std::unique_ptr<DesktopBatchView> fBatchView;
  std::unique_ptr<app::Batch> fBatch;
  ProgressWindow* fProgressWindow = nullptr;  // borrowed; none before the progress window exists
  QTimer* fPlayerClock;                       // moves the position while playing
  DesktopNotifier fNotify;
  std::unique_ptr<app::UnattendedRun> fUnattended;
  std::vector<app::FileItem> fHandedItems;  // what the running batch was given (its summary)
  std::string fHandedFolder;
  BatchSummary fLastSummary;
  bool fPlaced = false;
  bool fCloseWhenBatchEnds = false;  // the user closed the window during a batch
};

}  // namespace ondrix::gui
