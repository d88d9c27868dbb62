/*
 * Shows a running batch: progress bars, time estimates, pause and priority controls, and a tray
 * icon that can stand in for the window. The owner reports the start and end of the batch, its
 * files and its workers; a one-second timer then pulls the figures from the batch while the window
 * is up, and a second timer keeps the titles current in the tray. Showing the window disables the
 * main window, and hiding it interrupts the batch, unless fInTray says that it merely went to the
 * tray. Changes to showing, hiding or minimising must respect that flag.
 */
#include "app/gui/TProgressForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QWindow>
#include <QMetaObject>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolTip>

#include <cmath>

#include "app/gui/TAppState.h"
#include "app/gui/TClickLabel.h"
#include "app/gui/TGauge.h"
#include "app/gui/Messages.h"
#include "app/gui/THelpForm.h"
#include "app/gui/TaskbarEntry.h"
#include "app/gui/TextBridge.h"
#include "app/gui/WindowLook.h"

namespace ondrix::gui {

namespace {

// These captions are also state. The pause button's text tells whether the batch is paused,
// compared through ShownText so that the mnemonic's ampersand does not count, and Label3's text
// selects the figure in TotLabel. Rewording them elsewhere would break those comparisons.
const char* const kPause = "Pause";
const char* const kResume = "Resume";
const char* const kPauseButton = "&Pause";
const char* const kResumeButton = "&Resume";
const char* const kTotal = "Total :";
const char* const kEndTime = "End Time :";
const char* const kTimeRatio = "Time Ratio :";
const char* const kTimeCriticalQuestion =
    "Warning TimeCritical Priority ? This option give Full Priority to the compression !";
const char* const kRefused =
    "Linux refused to raise the priority: a program may lower the priority of its work, but not raise it "
    "again without the right to (CAP_SYS_NICE). The compression runs at %1 priority.";

// Slider positions run from 2, the most urgent, to 8, idle; a larger number means a lower
// priority.
constexpr int kTimeCriticalPosition = 2;
constexpr int kHighestPosition = 3;

// A caption that takes the size of its text.
template <typename Widget>
Widget* Place(Widget* widget, const char* name, QPoint place) {
  widget->setObjectName(name);
  widget->move(place);
  widget->adjustSize();
  return widget;
}

// A dialog of the main window, so the desktop shows one taskbar entry for the program.
Qt::WindowFlags WindowFlags(bool minimiseButton) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint;
  if (minimiseButton) flags |= Qt::WindowMinimizeButtonHint;
  return flags;
}

}  // namespace

TProgressForm::TProgressForm(TAppState& state, std::unique_ptr<TProgressBatch> batch, QWidget* mainWindow,
                             bool trayAvailable)
    : QWidget(nullptr, WindowFlags(!state.Options.NoMinimize)),
      fState(state),
      fBatch(std::move(batch)),
      fMainWindow(mainWindow),
      fTrayAvailable(trayAvailable) {
  setObjectName("ProgressForm");
  setWindowTitle("Ondrix");
  SetFixedClientArea(this, 397, 145);
  // A condensed face keeps each caption clear of the figure beside it.
  QFont condensed = font();
  condensed.setStretch(QFont::SemiCondensed);
  // Set before the captions are created, because Place sizes them to their text in the font they
  // inherit from the window.
  setFont(condensed);
  // Disabled in time-critical mode, the window takes no input but stays readable.
  QPalette readable = palette();
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    readable.setColor(QPalette::Disabled, role, readable.color(QPalette::Active, role));
  setPalette(readable);
  setCursor(Qt::WaitCursor);

  Label1 = Place(new QLabel("Perform :", this), "Label1", QPoint(8, 0));
  SourceLabel = Place(new QLabel(this), "SourceLabel", QRect(56, 0, 274, 14));
  Label6 = Place(new QLabel("To :", this), "Label6", QPoint(32, 16));
  DestLabel = Place(new QLabel(this), "DestLabel", QRect(56, 16, 274, 14));
  Bevel1 = Place(new QFrame(this), "Bevel1", QRect(0, 32, 337, 1));
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);

  ProgressGauge = Place(new TGauge(this), "ProgressGauge", QRect(8, 40, 321, 25));
  WarningLabel = Place(new QLabel("FULL PRIORITY !!  It's not a bug !  Please wait...", this), "WarningLabel",
                       QRect(32, 56, 277, 16));
  QFont warningFont = condensed;
  warningFont.setPixelSize(13);
  warningFont.setUnderline(true);
  WarningLabel->setFont(warningFont);
  WarningLabel->setStyleSheet("color: black");
  WarningLabel->hide();
  TotGauge = Place(new TGauge(this), "TotGauge", QRect(8, 80, 321, 25));

  Label2 = Place(new QLabel("Remaining : ", this), "Label2", QPoint(8, 112));
  RemainLabel = Place(new QLabel(this), "RemainLabel", QRect(72, 112, 78, 14));
  PauseBouton = Place(new QPushButton(kPauseButton, this), "PauseBouton", QRect(152, 112, 57, 25));
  PauseBouton->setCursor(Qt::ArrowCursor);
  PauseBouton->setAutoDefault(false);
  Label3 = Place(new TClickLabel(kTotal, this), "Label3", QRect(8, 128, 62, 14));
  TotLabel = Place(new TClickLabel(this), "TotLabel", QRect(72, 128, 78, 14));
  Label3->setCursor(Qt::SizeHorCursor);
  TotLabel->setCursor(Qt::SizeHorCursor);

  GroupBox1 = Place(new QGroupBox("Priority", this), "GroupBox1", QRect(336, 0, 57, 145));
  TrackBar1 = Place(new QSlider(Qt::Vertical, GroupBox1), "TrackBar1", QRect(16, 16, 25, 105));
  TrackBar1->setRange(2, 8);
  // The slider gets its starting value before valueChanged is connected, so it does not overwrite
  // the priority in the settings.
  TrackBar1->setValue(3);
  TrackBar1->setSingleStep(1);
  TrackBar1->setPageStep(1);
  TrackBar1->setTickPosition(QSlider::TicksBothSides);
  TrackBar1->setTickInterval(1);
  TrackBar1->setInvertedAppearance(true);  // 2, time critical, at the top
  TrackBar1->setInvertedControls(true);    // so the Up key moves it up
  TrackBar1->setFocusPolicy(Qt::ClickFocus);
  TrackBar1->setCursor(Qt::ArrowCursor);
  PriorityLabel = Place(new QLabel("4", GroupBox1), "PriorityLabel", QRect(8, 128, 41, 13));
  PriorityLabel->setAlignment(Qt::AlignCenter);

  ProgressTimer = new QTimer(this);
  ProgressTimer->setObjectName("ProgressTimer");
  ProgressTimer->setInterval(1000);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  const auto addItem = [this](const char* name, const char* caption, void (TProgressForm::*handler)()) {
    QAction* item = PopupMenu1->addAction(caption);
    item->setObjectName(name);
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, handler);
    return item;
  };
  // The seven priority items must come first and in slider order, since PriorityItem finds them by
  // index: index 0 is position 2 and index 6 is position 8.
  TimeCriticalPriority1 = addItem("TimeCriticalPriority1", "TimeCritical Priority",
                                  &TProgressForm::TimeCriticalPriority1Click);
  Highest1 = addItem("Highest1", "Highest Priority", &TProgressForm::Highest1Click);
  HighPriority1 = addItem("HighPriority1", "High Priority", &TProgressForm::HighPriority1Click);
  NormalPriority1 = addItem("NormalPriority1", "Normal Priority", &TProgressForm::NormalPriority1Click);
  LowerPriority1 = addItem("LowerPriority1", "Lower Priority", &TProgressForm::LowerPriority1Click);
  LowestPriority1 = addItem("LowestPriority1", "Lowest Priority", &TProgressForm::LowestPriority1Click);
  IdlePriority1 = addItem("IdlePriority1", "Idle Priority", &TProgressForm::IdlePriority1Click);
  N1 = PopupMenu1->addSeparator();
  N1->setObjectName("N1");
  View = PopupMenu1->addAction("View...");
  View->setObjectName("View");
  View->setEnabled(false);
  connect(View, &QAction::triggered, this, &TProgressForm::ViewClick);

  TrayIcon1 = new QSystemTrayIcon(this);
  TrayIcon1->setObjectName("TrayIcon1");
  TrayIcon1->setContextMenu(PopupMenu1);
  connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    // A plain click on the tray icon toggles between pause and resume, like the button in the
    // window.
    if (reason == QSystemTrayIcon::Trigger) PauseBoutonClick();
  });

  connect(ProgressTimer, &QTimer::timeout, this, &TProgressForm::ProgressTimerTimer);
  // In the tray the window is not refreshed, but the tray's tooltip keeps the percent current.
  fTrayTimer = new QTimer(this);
  fTrayTimer->setInterval(1000);
  connect(fTrayTimer, &QTimer::timeout, this, [this] {
    fBatchPercent = app::ComputeProgress(fBatch->Progress(fClock.Now())).BatchPercent;
    ShowTitles();
  });
  connect(Label3, &TClickLabel::clicked, this, &TProgressForm::Label3Click);
  connect(TotLabel, &TClickLabel::clicked, this, &TProgressForm::Label3Click);
  connect(PauseBouton, &QPushButton::clicked, this, &TProgressForm::PauseBoutonClick);
  connect(TrackBar1, &QSlider::valueChanged, this, [this](int position) {
    // Reached by the user's own moves of the slider; SetTrackBarPosition silences the signal and
    // stores the value itself.
    fState.settings.Priority = position;
    TrackBar1Change();
  });

  InstallHelpKey(this, kHelpContext);
  FormCreate();
}

TProgressForm::~TProgressForm() = default;

// Paused time is added up over the whole batch, across its files, so it is cleared here and not
// when a file or worker starts.
void TProgressForm::BatchStarted() {
  ProgressGauge->SetProgress(0);
  TotGauge->SetProgress(0);
  fBatchPercent = 0;
  fPausedSeconds = 0;
  fPausedAt.reset();
}

void TProgressForm::FileStarted(const std::string& source, const std::string& destCaption) {
  fSourcePath = ToQString(source);
  fDestPath = ToQString(destCaption);
  ShowPaths();
}

void TProgressForm::ShowPaths() {
  // Each path ends before the "Priority" box, its folder shortened and its name kept whole.
  const auto show = [](QLabel* label, const QString& path) {
    label->setText(ElidedPath(path, label->fontMetrics(), label->width()));
    label->setToolTip(path);
  };
  show(SourceLabel, fSourcePath);
  show(DestLabel, fDestPath);
}

// This count names the file being worked on, while FilesDoneCounted reports how many are finished.
// fCountsFilesDone remembers which of the two the numbers mean, for the wording of the title.
void TProgressForm::FileCounted(int fileNumber, int fileCount) {
  fFileNumber = fileNumber;
  fFileCount = fileCount;
  fCountsFilesDone = false;
  ShowTitles();
}

void TProgressForm::FilesDoneCounted(int filesDone, int fileCount) {
  fFileNumber = filesDone;
  fFileCount = fileCount;
  fCountsFilesDone = true;
  ShowTitles();
}

// At 42 percent the title begins "42% - 3 of 10" for the third file, or "42% - 3 of 10 done" when
// finished files are counted. Without a file count it is the bare program name.
QString TProgressForm::ProgressTitle() const {
  if (fFileCount <= 0) return "Ondrix";
  // With several files at once no one file is "the" file: the count is of the files done.
  const QString count = QString(fCountsFilesDone ? "%1 of %2 done" : "%1 of %2").arg(fFileNumber).arg(fFileCount);
  return QString("%1% - %2 - Ondrix").arg(fBatchPercent).arg(count);
}

void TProgressForm::ShowTitles() {
  // The main window's title too: its taskbar entry stands for the program during the batch.
  const QString title = ProgressTitle();
  setWindowTitle(title);
  TrayIcon1->setToolTip(title);
  if (fMainWindow != nullptr) fMainWindow->setWindowTitle(title);
}

// Adds the pauses already over and the one still running: 30 seconds from before and a pause begun
// 12 seconds ago give 42.
double TProgressForm::PausedSeconds(std::chrono::steady_clock::time_point now) const {
  double paused = fPausedSeconds;
  if (fPausedAt) paused += std::chrono::duration<double>(now - *fPausedAt).count();
  return paused;
}

void TProgressForm::PauseClockStarts() {
  // A second call during the same pause keeps the first starting time, so no paused time is lost.
  if (!fPausedAt) fPausedAt = fClock.Now();
}

void TProgressForm::PauseClockStops() {
  // With no pause running this stores the same sum again, which lets EndShowing call it in either
  // state.
  fPausedSeconds = PausedSeconds(fClock.Now());
  fPausedAt.reset();
}


// Runs for each worker, so the window may already be up or in the tray from the file before. The
// pause state is settled first, then the window is shown if it is in neither place.
void TProgressForm::WorkerStarted() {
  Running = true;
  if (ShownText(PauseBouton->text()) == kResume) {
    // A pause that came as the previous file ended holds for this one.
    fBatch->Pause();
    Running = false;
  } else if (ShowProgress) {
    ProgressTimer->start();
  }
  if (!isVisible() && !fInTray) {
    // The command line that may take the minimise button away is read after the window was made.
    const Qt::WindowFlags flags = WindowFlags(!fState.Options.NoMinimize);
    // Done while the window is still hidden, because setWindowFlags hides a window that is
    // showing.
    if (windowFlags() != flags) setWindowFlags(flags);
    if (fMainWindow != nullptr) {
      // A dialog of the main window for the window manager: no taskbar entry of its own.
      create();
      // Asking for winId makes Qt create the native window, without which windowHandle could be
      // null in the next line.
      fMainWindow->winId();
      windowHandle()->setTransientParent(fMainWindow->windowHandle());
    }
    PlaceOn(this, fMainWindow);
    show();
    KeepOffTheTaskbar(this);
    raise();
    activateWindow();
  }
}

void TProgressForm::WorkerEnded() {
  ProgressTimer->stop();
  Running = false;
}

// Either way FormHide runs: directly from the tray, where the window is already hidden, or through
// hideEvent. Afterwards the button, pause clock, picture and counts return to their idle state for
// the next batch.
void TProgressForm::EndShowing() {
  if (fInTray)
    FormHide();  // hidden already; this brings the main window back
  else
    hide();
  if (fMainWindow != nullptr) fMainWindow->setEnabled(true);
  ShowProgress = true;
  // Nothing is paused once the batch is over.
  PauseBouton->setText(kPauseButton);
  PauseClockStops();
  SetTrayPicture("RECORD");
  fFileCount = 0;
  fFileNumber = 0;
  fCountsFilesDone = false;
  ShowTitles();
}

void TProgressForm::FormCreate() { SetTrayPicture("RECORD"); }

// Runs from showEvent when the window opens for a batch, not when it returns from the tray. It
// undoes time-critical mode, which disables the window and hides these controls without bringing
// them back itself.
void TProgressForm::FormShow() {
  setEnabled(true);
  if (fMainWindow != nullptr) fMainWindow->setEnabled(false);
  WarningLabel->hide();
  for (QWidget* control : std::initializer_list<QWidget*>{ProgressGauge, GroupBox1, PauseBouton, Label2, RemainLabel})
    control->show();
  const app::ProgressInput input = fBatch->Progress(fClock.Now());
  TotGauge->setVisible(input.CurrentSize != input.TotalBytes);  // only when the batch holds more than this file
  TimeCriticalConfirmed = false;
  // The slider limits the stored value to its range, so a priority of 12 becomes 8 in both slider
  // and settings.
  SetTrackBarPosition(fState.settings.Priority);
  // A stored time-critical priority is not entered on opening: slider and settings move to
  // position 3 without asking.
  if (TrackBar1->value() == kTimeCriticalPosition)
    SetTrackBarPosition(kHighestPosition);
  else
    TrackBar1Change();
  TimeCriticalConfirmed = false;
  TrayIcon1->show();
  setWindowState(Qt::WindowNoState);
  setEnabled(true);
}

// Ends the showing of the batch, whether from the window or the tray. The main window is brought
// back, also when it had been minimised along with this one, and the batch is told to stop.
void TProgressForm::FormHide() {
  fTrayTimer->stop();
  if (fInTray) {
    fInTray = false;
    if (fMainWindow != nullptr) fMainWindow->show();
  }
  if (fMainWindow != nullptr && fMainWindow->isMinimized()) fMainWindow->showNormal();
  View->setEnabled(false);
  fBatch->Interrupt();
  TrayIcon1->hide();
}

// Sends a minimised window to the tray. Being called on activation changes too, it returns at once
// unless the window is newly minimised.
void TProgressForm::FormResize() {
  if (fInTray || !(windowState() & Qt::WindowMinimized)) return;
  if (!fTrayAvailable) {
    // No notification area: the main window's taskbar entry keeps the program, minimised with it.
    if (fMainWindow != nullptr && !fMainWindow->isMinimized()) fMainWindow->showMinimized();
    return;
  }
  ShowProgress = false;
  // The window's timer gives way to the tray timer, which updates the percentage in the titles and
  // leaves the hidden gauges and labels alone.
  ProgressTimer->stop();
  fTrayTimer->start();
  View->setEnabled(true);
  // Hidden without FormHide: the worker goes on, only the tray icon remains.
  // The windows go once the minimising itself is over.
  fInTray = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // The user may have chosen View, or the batch may have ended, before this queued call
        // runs; the windows must then stay visible.
        if (!fInTray) return;
        setWindowState(Qt::WindowNoState);
        hide();
        if (fMainWindow != nullptr) fMainWindow->hide();
      },
      Qt::QueuedConnection);
}

// Agrees to every close. The hiding that follows leads through hideEvent to FormHide, which
// interrupts a batch that was not paused.
bool TProgressForm::FormCloseQuery() {
  if (ShownText(PauseBouton->text()) == kResume) {
    // The stop comes before the resume, so a paused worker writes nothing more:
    // the kept part ends where the user paused.
    PauseBouton->setText(kPauseButton);
    PauseClockStops();
    fBatch->Interrupt();
    fBatch->Resume();
  }
  return true;
}

void TProgressForm::ProgressTimerTimer() {
  // One clock reading serves both the batch figures and the paused time, so the subtraction
  // compares the same moment: 100 seconds elapsed with 40 paused leave 60.
  const std::chrono::steady_clock::time_point now = fClock.Now();
  app::ProgressInput input = fBatch->Progress(now);
  // Time spent paused is no work: the estimates count only the time the worker could run.
  input.ElapsedSeconds = std::max(0.0, input.ElapsedSeconds - PausedSeconds(now));
  const app::ProgressFigures figures = app::ComputeProgress(input);
  ProgressGauge->SetProgress(figures.FilePercent);
  TotGauge->SetProgress(figures.BatchPercent);
  fBatchPercent = figures.BatchPercent;
  ShowTitles();
  RemainLabel->setText(ToQString(app::DurationText(figures.RemainingSeconds)));
  const QString caption = Label3->text();
  if (caption == kTotal) {
    TotLabel->setText(ToQString(app::DurationText(figures.TotalSeconds)));
  } else if (caption == kEndTime) {
    // The remaining time can be infinite or undefined, which llround cannot convert; the end time
    // shown is then the current time. A remainder of 90.4 seconds adds 90.
    const double remaining = std::isfinite(figures.RemainingSeconds) ? figures.RemainingSeconds : 0;
    TotLabel->setText(ToQString(app::ClockTimeText(fClock.WallNow() + static_cast<std::time_t>(std::llround(remaining)))));
  } else {
    TotLabel->setText(ToQString(app::TimeRatioText(figures.TimeRatio)));
  }
  ShowWorkerPriority(false);
}

// Steps from total time to end time to time ratio and back. The figure is refreshed directly
// because the timer may be stopped, as it is during a pause.
void TProgressForm::Label3Click() {
  const QString caption = Label3->text();
  if (caption == kTotal)
    Label3->setText(kEndTime);
  else if (caption == kEndTime)
    Label3->setText(kTimeRatio);
  else
    Label3->setText(kTotal);
  ProgressTimerTimer();
}

QAction* TProgressForm::PriorityItem(int index) const {
  return PopupMenu1->actions().at(index);
}

// Moves the slider without running its change handler, so callers decide whether TrackBar1Change
// follows. The value is read back because the slider limits it to 2 to 8.
void TProgressForm::SetTrackBarPosition(int position) {
  const QSignalBlocker quiet(TrackBar1);
  TrackBar1->setValue(position);
  fState.settings.Priority = TrackBar1->value();
}

// Applies the slider's position to the menu and the batch. Time critical takes a path of its own,
// since it needs the user's consent once per showing of the window.
void TProgressForm::TrackBar1Change() {
  for (int index = 0; index <= 6; ++index) PriorityItem(index)->setChecked(false);
  const int position = TrackBar1->value();
  if (position == kTimeCriticalPosition) {
    // Set back to 3 before asking, so the slider stands at the highest ordinary priority while the
    // question is open and after a refusal. EnterTimeCriticalMode moves it to 2 again.
    SetTrackBarPosition(kHighestPosition);
    if (!TimeCriticalConfirmed &&
        AskWarning(this, kTimeCriticalQuestion, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok)
      TimeCriticalConfirmed = true;
    if (!TimeCriticalConfirmed) return;
    if (fInTray) ViewClick();  // the mode shows itself in the window, and the tray icon goes
    if (isVisible()) EnterTimeCriticalMode();  // not when the batch ended during the question
    return;
  }
  // Position 5 gives index 3, the Normal Priority item.
  PriorityItem(position - 2)->setChecked(true);
  fBatch->SetPriority(position);
  ShowWorkerPriority(true);
}

// Switches the window to a fixed display and raises the worker last. The repaints are immediate
// because, once the worker has that priority, the window may get no time to draw. The end time is
// shown since it stays meaningful without refreshing.
void TProgressForm::EnterTimeCriticalMode() {
  Label3->setText(kEndTime);
  ProgressTimerTimer();
  Label3->repaint();
  TotLabel->repaint();
  TrayIcon1->hide();
  ProgressTimer->stop();
  WarningLabel->show();
  WarningLabel->repaint();
  SetTrackBarPosition(kTimeCriticalPosition);
  PriorityLabel->setText("TimeCritical");
  setEnabled(false);
  for (QWidget* control : std::initializer_list<QWidget*>{ProgressGauge, TotGauge, GroupBox1, PauseBouton})
    control->hide();
  repaint();
  TimeCriticalPriority1->setChecked(true);
  Label2->hide();
  RemainLabel->hide();
  repaint();
  fBatch->SetPriority(kTimeCriticalPosition);
  const app::ThreadLevel has = fBatch->WorkerLevel();
  // The comparison needs ThreadLevel's values to rise with priority: a worker below the level
  // asked for means the request was not granted, and the tooltip says so.
  fPriorityRefusal = has < app::ThreadLevel::TimeCritical ? QString(kRefused).arg(app::LevelName(has)) : QString();
  WarningLabel->setToolTip(fPriorityRefusal);
}

// Shows the level the worker really has, which may differ from the slider. The timer passes false,
// so the refusal pops up after a change of priority and not every second.
void TProgressForm::ShowWorkerPriority(bool announce) {
  const int position = TrackBar1->value();
  if (position == kTimeCriticalPosition) return;  // time-critical mode shows its own look
  const app::ThreadLevel has = fBatch->WorkerLevel();
  PriorityLabel->setText(app::LevelName(has));
  fPriorityRefusal = has < app::LevelOfPosition(position) ? QString(kRefused).arg(app::LevelName(has)) : QString();
  PriorityLabel->setToolTip(fPriorityRefusal);
  TrackBar1->setToolTip(fPriorityRefusal);
  if (announce && !fPriorityRefusal.isEmpty() && isVisible())
    QToolTip::showText(TrackBar1->mapToGlobal(QPoint(TrackBar1->width(), 0)), fPriorityRefusal, TrackBar1);
}

// Calls the handler itself instead of relying on valueChanged, which stays silent when the
// position is unchanged. Clicking an item that is already checked unchecks it, and the handler
// checks it again.
void TProgressForm::MenuMovesTrackBar(int position) {
  SetTrackBarPosition(position);
  TrackBar1Change();
}

void TProgressForm::TimeCriticalPriority1Click() { MenuMovesTrackBar(2); }
void TProgressForm::Highest1Click() { MenuMovesTrackBar(3); }
void TProgressForm::HighPriority1Click() { MenuMovesTrackBar(4); }
void TProgressForm::NormalPriority1Click() { MenuMovesTrackBar(5); }
void TProgressForm::LowerPriority1Click() { MenuMovesTrackBar(6); }
void TProgressForm::LowestPriority1Click() { MenuMovesTrackBar(7); }
void TProgressForm::IdlePriority1Click() { MenuMovesTrackBar(8); }

// Toggles on the button's text, and keeps text, pause clock, batch, timer and tray picture in
// step. While the window is in the tray, ShowProgress is false and a resume leaves the window's
// timer stopped.
void TProgressForm::PauseBoutonClick() {
  if (ShownText(PauseBouton->text()) == kPause) {
    PauseBouton->setText(kResumeButton);
    PauseClockStarts();
    fBatch->Pause();
    ProgressTimer->stop();
    SetTrayPicture("PAUSE");
    Running = false;
  } else {
    PauseBouton->setText(kPauseButton);
    PauseClockStops();
    fBatch->Resume();
    if (ShowProgress) ProgressTimer->start();
    SetTrayPicture("RECORD");
    Running = true;
  }
}

// Also called by TrackBar1Change when time-critical mode is entered from the tray menu, since that
// mode is displayed in the window.
void TProgressForm::ViewClick() {
  ShowProgress = true;
  fTrayTimer->stop();
  if (fInTray) {
    if (fMainWindow != nullptr) fMainWindow->show();
    show();  // still in the tray here, so the showing handler does not run
    KeepOffTheTaskbar(this);
    fInTray = false;
    raise();
    activateWindow();
  }
  // A paused batch keeps its timer stopped; PauseBoutonClick starts it on resume.
  if (Running) ProgressTimer->start();
  ProgressTimerTimer();  // right at once, paused too
  View->setEnabled(false);
}

void TProgressForm::SetTrayPicture(const QString& name) {
  fTrayPicture = name;
  TrayIcon1->setIcon(QIcon(":/ondrix/" + name));
}

void TProgressForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, for instance on restoring a minimised window,
  // and must not set the window up afresh.
  if (!event->spontaneous() && !fInTray) FormShow();
}

void TProgressForm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // This test keeps the batch running when the window system hides the window or it goes to the
  // tray; other hides interrupt it through FormHide.
  if (!event->spontaneous() && !fInTray) FormHide();
}

void TProgressForm::closeEvent(QCloseEvent* event) {
  if (FormCloseQuery())
    event->accept();
  else
    event->ignore();
}

void TProgressForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::ActivationChange) FormResize();
}

void TProgressForm::contextMenuEvent(QContextMenuEvent* event) { PopupMenu1->popup(event->globalPos()); }

}  // namespace ondrix::gui
