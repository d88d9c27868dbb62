// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress window of a batch: which file goes where, a gauge for the file
// and one for the batch, the remaining time and a second estimate the user
// picks (total time, end time, time ratio), the worker's priority as a track
// bar and a menu, pause and resume, a notification-area icon, and the
// interruption of the batch by closing the window.
//
// Owns its view of the batch (BatchControl); borrows the run's state (the
// track bar's position is the Priority setting) and the main window, which it
// disables while it is shown. The batch's front end calls the notifications
// below; nothing here waits for the worker. Where the desktop has no
// notification area, minimising leaves the window on the taskbar.
// User-interface thread only.

#include <QSystemTrayIcon>
#include <QWidget>

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/gui/BatchControl.h"

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QTimer;

namespace ondrix::gui {

struct RunState;
class ClickableLabel;
class PercentBar;

// The clocks of the estimates; a test sets them.
struct ProgressClock {
  std::function<std::chrono::steady_clock::time_point()> Now = [] { return std::chrono::steady_clock::now(); };
  std::function<std::time_t()> WallNow = [] { return std::time(nullptr); };
};

class ProgressWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHelpContext = 6;

  // trayAvailable: whether the desktop has a notification area.
  ProgressWindow(RunState& state, std::unique_ptr<BatchControl> batch, QWidget* mainWindow,
                 bool trayAvailable = QSystemTrayIcon::isSystemTrayAvailable());
  ~ProgressWindow() override;

  void SetClock(ProgressClock clock) { fClock = std::move(clock); }

  // What the batch tells the window.
  void BatchStarted();  // both gauges to 0; time critical back to highest
  void FileStarted(const std::string& source, const std::string& destCaption);
  void FileCounted(int fileNumber, int fileCount);      // the tray's tooltip
  void FilesDoneCounted(int filesDone, int fileCount);  // the same, with several files at once
  void WorkerStarted();                                 // shows the window and starts the refresh
  void WorkerEnded();                                   // stops the refresh
  // The batch is over or interrupted: hides the window (also out of the
  // tray), enables the main window, and the next batch shows its progress.
  void EndShowing();

  // Handlers.
  void ShowRecordPicture();
  void PrepareForShowing();
  void InterruptOnHiding();
  void GoToTrayWhenMinimised();
  // Whether the close goes ahead (always); a paused worker is resumed first.
  bool AllowClose();
  void RefreshProgress();
  void SwitchTotalAndEndTime();
  void PrioritySliderMoved();
  // A priority item of the tray menu: moves the priority bar to position
  // (2 time critical ... 8 idle), as moving the bar itself does.
  void OnPriorityChosen(int position);
  void PauseOrResume();
  void ShowFromTray();

  // Moves the track bar without its change event (the setting follows).
  void SetPrioritySliderPosition(int position);

  // "RECORD" or "PAUSE".
  QString TrayPicture() const { return fTrayPicture; }
  // Only the tray icon remains (the windows are hidden, the batch goes on).
  bool InTray() const { return fInTray; }
  // Why the worker has less priority than the track bar asks; empty when it has it.
  QString PriorityRefusal() const { return fPriorityRefusal; }
  // "12% - 3 of 16 - Ondrix" during a batch (the window's title and the tray's
  // tooltip, the main window's title too), "Ondrix" otherwise.
  QString ProgressTitle() const;

  QLabel* PerformCaption;
  QLabel* SourceLabel;
  QLabel* ToCaption;
  QLabel* DestLabel;
  QFrame* Separator;
  PercentBar* FileBar;
  QLabel* WarningLabel;
  PercentBar* BatchBar;
  QLabel* RemainingCaption;
  QLabel* RemainingLabel;
  QPushButton* PauseButton;
  ClickableLabel* TotalCaption;
  ClickableLabel* TotalLabel;
  QGroupBox* PriorityBox;
  QSlider* PrioritySlider;
  QLabel* PriorityLabel;
  QTimer* RefreshTimer;
  QMenu* TrayMenu;
  QAction* TimeCriticalItem;
  QAction* HighestItem;
  QAction* HigherItem;
  QAction* NormalItem;
  QAction* LowerItem;
  QAction* LowestItem;
  QAction* IdleItem;
  QAction* MenuSeparator;
  QAction* ViewItem;
  QSystemTrayIcon* TrayIcon;

  // The batch's flags as the window keeps them: the progress is on show (not
  // in the tray), and the worker copies (not paused).
  bool ShowProgress = true;
  bool Running = false;
  // The time-critical warning was accepted during this showing.
  bool TimeCriticalConfirmed = false;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QAction* PriorityItem(int index) const;
  void EnterTimeCriticalMode();
  void SetTrayPicture(const QString& name);
  // PriorityLabel from what the worker really has; explains a refused raise,
  // at once beside the track bar when announce is true.
  void ShowWorkerPriority(bool announce);
  void ShowPaths();
  void ShowTitles();
  // Seconds the batch spent paused up to now; they do not count as work.
  double PausedSeconds(std::chrono::steady_clock::time_point now) const;
  void PauseClockStarts();
  void PauseClockStops();

  RunState& fState;
  std::unique_ptr<BatchControl> fBatch;
  QWidget* fMainWindow;
  bool fTrayAvailable;
  ProgressClock fClock;
  QString fTrayPicture;
  QString fPriorityRefusal;
  bool fInTray = false;
  QTimer* fTrayTimer;  // the tray's tooltip while the window is in the tray
  QString fSourcePath;
  QString fDestPath;
  int fFileNumber = 0;
  int fFileCount = 0;
  bool fCountsFilesDone = false;  // fFileNumber counts the files done (several at once)
  int fBatchPercent = 0;
  double fPausedSeconds = 0;                                       // of the pauses that ended
  std::optional<std::chrono::steady_clock::time_point> fPausedAt;  // the pause going on
};

}  // namespace ondrix::gui
