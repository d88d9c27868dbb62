// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/ProgressWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <cmath>

#include "app/gui/ClickableLabel.h"
#include "app/gui/ManualWindow.h"
#include "app/gui/Messages.h"
#include "app/gui/PercentBar.h"
#include "app/gui/PlainText.h"
#include "app/gui/RunState.h"
#include "app/gui/TaskbarEntry.h"
#include "app/gui/TextBridge.h"
#include "app/gui/WindowLook.h"

namespace ondrix::gui {

namespace {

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
// Some window managers (openbox) give a dialog a minimise button whatever the
// hints say: FormResize then keeps the window in view.
Qt::WindowFlags WindowFlags(bool minimiseButton) {
  Qt::WindowFlags flags =
      Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (minimiseButton) flags |= Qt::WindowMinimizeButtonHint;
  return flags;
}

}  // namespace

ProgressWindow::ProgressWindow(RunState& state, std::unique_ptr<BatchControl> batch, QWidget* mainWindow,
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
  setFont(condensed);
  // Disabled in time-critical mode, the window takes no input but stays readable.
  QPalette readable = palette();
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    readable.setColor(QPalette::Disabled, role, readable.color(QPalette::Active, role));
  setPalette(readable);
  setCursor(Qt::WaitCursor);

  PerformCaption = Place(new QLabel("Perform :", this), "Label1", QPoint(8, 0));
  SourceLabel = Place(PlainTextLabel(new QLabel(this)), "SourceLabel", QRect(56, 0, 274, 14));
  ToCaption = Place(new QLabel("To :", this), "Label6", QPoint(32, 16));
  DestLabel = Place(PlainTextLabel(new QLabel(this)), "DestLabel", QRect(56, 16, 274, 14));
  Separator = Place(new QFrame(this), "Bevel1", QRect(0, 32, 337, 1));
  Separator->setFrameShape(QFrame::HLine);
  Separator->setFrameShadow(QFrame::Sunken);

  FileBar = Place(new PercentBar(this), "ProgressGauge", QRect(8, 40, 321, 25));
  WarningLabel = Place(new QLabel("FULL PRIORITY !!  It's not a bug !  Please wait...", this), "WarningLabel",
                       QRect(32, 56, 277, 16));
  QFont warningFont = condensed;
  warningFont.setPixelSize(13);
  warningFont.setUnderline(true);
  WarningLabel->setFont(warningFont);  // in the window's text colour, light or dark
  WarningLabel->hide();
  BatchBar = Place(new PercentBar(this), "TotGauge", QRect(8, 80, 321, 25));

  RemainingCaption = Place(new QLabel("Remaining : ", this), "Label2", QPoint(8, 112));
  RemainingLabel = Place(new QLabel(this), "RemainLabel", QRect(72, 112, 78, 14));
  PauseButton = Place(new QPushButton(kPauseButton, this), "PauseBouton", QRect(152, 112, 57, 25));
  PauseButton->setCursor(Qt::ArrowCursor);
  PauseButton->setAutoDefault(false);
  TotalCaption = Place(new ClickableLabel(kTotal, this), "Label3", QRect(8, 128, 62, 14));
  TotalLabel = Place(new ClickableLabel(this), "TotLabel", QRect(72, 128, 78, 14));
  TotalCaption->setCursor(Qt::SizeHorCursor);
  TotalLabel->setCursor(Qt::SizeHorCursor);

  PriorityBox = Place(new QGroupBox("Priority", this), "GroupBox1", QRect(336, 0, 57, 145));
  PrioritySlider = Place(new QSlider(Qt::Vertical, PriorityBox), "TrackBar1", QRect(16, 16, 25, 105));
  PrioritySlider->setRange(2, 8);
  PrioritySlider->setValue(3);
  PrioritySlider->setSingleStep(1);
  PrioritySlider->setPageStep(1);
  PrioritySlider->setTickPosition(QSlider::TicksBothSides);
  PrioritySlider->setTickInterval(1);
  PrioritySlider->setInvertedAppearance(true);  // 2, time critical, at the top
  PrioritySlider->setInvertedControls(true);    // so the Up key moves it up
  PrioritySlider->setFocusPolicy(Qt::ClickFocus);
  PrioritySlider->setCursor(Qt::ArrowCursor);
  PriorityLabel = Place(new QLabel("4", PriorityBox), "PriorityLabel", QRect(8, 128, 41, 13));
  PriorityLabel->setAlignment(Qt::AlignCenter);

  RefreshTimer = new QTimer(this);
  RefreshTimer->setObjectName("ProgressTimer");
  RefreshTimer->setInterval(1000);

  TrayMenu = new QMenu(this);
  TrayMenu->setObjectName("PopupMenu1");
  // The seven priority items, time critical (position 2) to idle (8), each
  // moving the priority bar to its position.
  const auto addItem = [this](const char* name, const char* caption, int position) {
    QAction* item = TrayMenu->addAction(caption);
    item->setObjectName(name);
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this, position] { OnPriorityChosen(position); });
    return item;
  };
  TimeCriticalItem = addItem("TimeCriticalPriority1", "TimeCritical Priority", 2);
  HighestItem = addItem("Highest1", "Highest Priority", 3);
  HigherItem = addItem("HighPriority1", "High Priority", 4);
  NormalItem = addItem("NormalPriority1", "Normal Priority", 5);
  LowerItem = addItem("LowerPriority1", "Lower Priority", 6);
  LowestItem = addItem("LowestPriority1", "Lowest Priority", 7);
  IdleItem = addItem("IdlePriority1", "Idle Priority", 8);
  MenuSeparator = TrayMenu->addSeparator();
  MenuSeparator->setObjectName("N1");
  ViewItem = TrayMenu->addAction("View...");
  ViewItem->setObjectName("View");
  ViewItem->setEnabled(false);
  connect(ViewItem, &QAction::triggered, this, &ProgressWindow::ShowFromTray);

  TrayIcon = new QSystemTrayIcon(this);
  TrayIcon->setObjectName("TrayIcon1");
  TrayIcon->setContextMenu(TrayMenu);
  connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) PauseOrResume();
  });

  connect(RefreshTimer, &QTimer::timeout, this, &ProgressWindow::RefreshProgress);
  // In the tray the window is not refreshed, but the tray's tooltip keeps the percent current.
  fTrayTimer = new QTimer(this);
  fTrayTimer->setInterval(1000);
  connect(fTrayTimer, &QTimer::timeout, this, [this] {
    fBatchPercent = app::ComputeProgress(fBatch->Progress(fClock.Now())).BatchPercent;
    ShowTitles();
  });
  connect(TotalCaption, &ClickableLabel::clicked, this, &ProgressWindow::SwitchTotalAndEndTime);
  connect(TotalLabel, &ClickableLabel::clicked, this, &ProgressWindow::SwitchTotalAndEndTime);
  connect(PauseButton, &QPushButton::clicked, this, &ProgressWindow::PauseOrResume);
  connect(PrioritySlider, &QSlider::valueChanged, this, [this](int position) {
    fState.settings.PriorityPosition = position;
    PrioritySliderMoved();
  });

  InstallHelpKey(this, kHelpContext);
  ShowRecordPicture();
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::BatchStarted() {
  // Time critical holds for the batch it was accepted in: the next one starts
  // at highest, before its first worker takes its priority, and asks again.
  if (fState.settings.PriorityPosition == kTimeCriticalPosition) SetPrioritySliderPosition(kHighestPosition);
  FileBar->SetProgress(0);
  BatchBar->SetProgress(0);
  fBatchPercent = 0;
  fPausedSeconds = 0;
  fPausedAt.reset();
}

void ProgressWindow::FileStarted(const std::string& source, const std::string& destCaption) {
  fSourcePath = ToQString(source);
  fDestPath = ToQString(destCaption);
  ShowPaths();
}

void ProgressWindow::ShowPaths() {
  // Each path ends before the "Priority" box, its folder shortened and its name kept whole.
  const auto show = [](QLabel* label, const QString& path) {
    label->setText(ElidedPath(path, label->fontMetrics(), label->width()));
    label->setToolTip(PlainToolTip(path));
  };
  show(SourceLabel, fSourcePath);
  show(DestLabel, fDestPath);
}

void ProgressWindow::FileCounted(int fileNumber, int fileCount) {
  fFileNumber = fileNumber;
  fFileCount = fileCount;
  fCountsFilesDone = false;
  ShowTitles();
}

void ProgressWindow::FilesDoneCounted(int filesDone, int fileCount) {
  fFileNumber = filesDone;
  fFileCount = fileCount;
  fCountsFilesDone = true;
  ShowTitles();
}

QString ProgressWindow::ProgressTitle() const {
  if (fFileCount <= 0) return "Ondrix";
  // With several files at once no one file is "the" file: the count is of the files done.
  const QString count = QString(fCountsFilesDone ? "%1 of %2 done" : "%1 of %2").arg(fFileNumber).arg(fFileCount);
  return QString("%1% - %2 - Ondrix").arg(fBatchPercent).arg(count);
}

void ProgressWindow::ShowTitles() {
  // The main window's title too: its taskbar entry stands for the program during the batch.
  const QString title = ProgressTitle();
  setWindowTitle(title);
  TrayIcon->setToolTip(title);
  if (fMainWindow != nullptr) fMainWindow->setWindowTitle(title);
}

double ProgressWindow::PausedSeconds(std::chrono::steady_clock::time_point now) const {
  double paused = fPausedSeconds;
  if (fPausedAt) paused += std::chrono::duration<double>(now - *fPausedAt).count();
  return paused;
}

void ProgressWindow::PauseClockStarts() {
  if (!fPausedAt) fPausedAt = fClock.Now();
}

void ProgressWindow::PauseClockStops() {
  fPausedSeconds = PausedSeconds(fClock.Now());
  fPausedAt.reset();
}

void ProgressWindow::WorkerStarted() {
  Running = true;
  if (ShownText(PauseButton->text()) == kResume) {
    // A pause that came as the previous file ended holds for this one.
    fBatch->Pause();
    Running = false;
  } else if (ShowProgress) {
    RefreshTimer->start();
  }
  if (!isVisible() && !fInTray) {
    // The command line that may take the minimise button away is read after the window was made.
    const Qt::WindowFlags flags = WindowFlags(!fState.Options.NoMinimize);
    if (windowFlags() != flags) setWindowFlags(flags);
    if (fMainWindow != nullptr) {
      // A dialog of the main window for the window manager: no taskbar entry of its own.
      create();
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

void ProgressWindow::WorkerEnded() {
  RefreshTimer->stop();
  Running = false;
}

void ProgressWindow::EndShowing() {
  if (fInTray)
    InterruptOnHiding();  // hidden already; this brings the main window back
  else
    hide();
  if (fMainWindow != nullptr) fMainWindow->setEnabled(true);
  ShowProgress = true;
  // Nothing is paused once the batch is over.
  PauseButton->setText(kPauseButton);
  PauseClockStops();
  SetTrayPicture("RECORD");
  fFileCount = 0;
  fFileNumber = 0;
  fCountsFilesDone = false;
  ShowTitles();
}

void ProgressWindow::ShowRecordPicture() { SetTrayPicture("RECORD"); }

void ProgressWindow::PrepareForShowing() {
  setEnabled(true);
  if (fMainWindow != nullptr) fMainWindow->setEnabled(false);
  WarningLabel->hide();
  for (QWidget* control :
       std::initializer_list<QWidget*>{FileBar, PriorityBox, PauseButton, RemainingCaption, RemainingLabel})
    control->show();
  const app::ProgressInput input = fBatch->Progress(fClock.Now());
  BatchBar->setVisible(input.CurrentSize != input.TotalBytes);  // only when the batch holds more than this file
  TimeCriticalConfirmed = false;
  SetPrioritySliderPosition(fState.settings.PriorityPosition);
  if (PrioritySlider->value() == kTimeCriticalPosition) SetPrioritySliderPosition(kHighestPosition);
  PrioritySliderMoved();  // the menu's tick and the label for the position, time critical's look gone
  TimeCriticalConfirmed = false;
  TrayIcon->show();
  setWindowState(Qt::WindowNoState);
  setEnabled(true);
}

void ProgressWindow::InterruptOnHiding() {
  fTrayTimer->stop();
  if (fInTray) {
    fInTray = false;
    if (fMainWindow != nullptr) fMainWindow->show();
  }
  if (fMainWindow != nullptr && fMainWindow->isMinimized()) fMainWindow->showNormal();
  ViewItem->setEnabled(false);
  fBatch->Interrupt();
  TrayIcon->hide();
}

void ProgressWindow::GoToTrayWhenMinimised() {
  if (fInTray || !(windowState() & Qt::WindowMinimized)) return;
  if (fState.Options.NoMinimize) {
    // Minimised all the same (a key of the desktop, the main window's entry):
    // it stays in view, and nothing goes into the tray.
    QMetaObject::invokeMethod(
        this, [this] { showNormal(); }, Qt::QueuedConnection);
    return;
  }
  if (!fTrayAvailable) {
    // No notification area: the main window's taskbar entry keeps the program, minimised with it.
    if (fMainWindow != nullptr && !fMainWindow->isMinimized()) fMainWindow->showMinimized();
    return;
  }
  ShowProgress = false;
  RefreshTimer->stop();
  fTrayTimer->start();
  ViewItem->setEnabled(true);
  // Hidden without InterruptOnHiding: the worker goes on, only the tray icon remains.
  // The windows go once the minimising itself is over.
  fInTray = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!fInTray) return;
        setWindowState(Qt::WindowNoState);
        hide();
        if (fMainWindow != nullptr) fMainWindow->hide();
      },
      Qt::QueuedConnection);
}

bool ProgressWindow::AllowClose() {
  if (ShownText(PauseButton->text()) == kResume) {
    // The stop comes before the resume, so a paused worker writes nothing more:
    // the kept part ends where the user paused.
    PauseButton->setText(kPauseButton);
    PauseClockStops();
    fBatch->Interrupt();
    fBatch->Resume();
  }
  return true;
}

void ProgressWindow::RefreshProgress() {
  const std::chrono::steady_clock::time_point now = fClock.Now();
  app::ProgressInput input = fBatch->Progress(now);
  // Time spent paused is no work: the estimates count only the time the worker could run.
  input.ElapsedSeconds = std::max(0.0, input.ElapsedSeconds - PausedSeconds(now));
  const app::ProgressFigures figures = app::ComputeProgress(input);
  FileBar->SetProgress(figures.FilePercent);
  BatchBar->SetProgress(figures.BatchPercent);
  fBatchPercent = figures.BatchPercent;
  ShowTitles();
  RemainingLabel->setText(ToQString(app::DurationText(figures.RemainingSeconds)));
  const QString caption = TotalCaption->text();
  if (caption == kTotal) {
    TotalLabel->setText(ToQString(app::DurationText(figures.TotalSeconds)));
  } else if (caption == kEndTime) {
    const double remaining = std::isfinite(figures.RemainingSeconds) ? figures.RemainingSeconds : 0;
    TotalLabel->setText(
        ToQString(app::ClockTimeText(fClock.WallNow() + static_cast<std::time_t>(std::llround(remaining)))));
  } else {
    TotalLabel->setText(ToQString(app::TimeRatioText(figures.TimeRatio)));
  }
  ShowWorkerPriority(false);
}

void ProgressWindow::SwitchTotalAndEndTime() {
  const QString caption = TotalCaption->text();
  if (caption == kTotal)
    TotalCaption->setText(kEndTime);
  else if (caption == kEndTime)
    TotalCaption->setText(kTimeRatio);
  else
    TotalCaption->setText(kTotal);
  RefreshProgress();
}

QAction* ProgressWindow::PriorityItem(int index) const { return TrayMenu->actions().at(index); }

void ProgressWindow::SetPrioritySliderPosition(int position) {
  const QSignalBlocker quiet(PrioritySlider);
  PrioritySlider->setValue(position);
  fState.settings.PriorityPosition = PrioritySlider->value();
}

void ProgressWindow::PrioritySliderMoved() {
  for (int index = 0; index <= 6; ++index) PriorityItem(index)->setChecked(false);
  const int position = PrioritySlider->value();
  if (position == kTimeCriticalPosition) {
    SetPrioritySliderPosition(kHighestPosition);
    if (!TimeCriticalConfirmed &&
        AskWarning(this, kTimeCriticalQuestion, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok)
      TimeCriticalConfirmed = true;
    if (!TimeCriticalConfirmed) return;
    if (fInTray) ShowFromTray();               // the mode shows itself in the window, and the tray icon goes
    if (isVisible()) EnterTimeCriticalMode();  // not when the batch ended during the question
    return;
  }
  PriorityItem(position - 2)->setChecked(true);
  fBatch->SetPriority(position);
  ShowWorkerPriority(true);
}

void ProgressWindow::EnterTimeCriticalMode() {
  TotalCaption->setText(kEndTime);
  RefreshProgress();
  TotalCaption->repaint();
  TotalLabel->repaint();
  TrayIcon->hide();
  RefreshTimer->stop();
  WarningLabel->show();
  WarningLabel->repaint();
  SetPrioritySliderPosition(kTimeCriticalPosition);
  PriorityLabel->setText("TimeCritical");
  setEnabled(false);
  for (QWidget* control : std::initializer_list<QWidget*>{FileBar, BatchBar, PriorityBox, PauseButton}) control->hide();
  repaint();
  TimeCriticalItem->setChecked(true);
  RemainingCaption->hide();
  RemainingLabel->hide();
  repaint();
  fBatch->SetPriority(kTimeCriticalPosition);
  const app::ThreadLevel has = fBatch->WorkerLevel();
  fPriorityRefusal = has < app::ThreadLevel::TimeCritical ? QString(kRefused).arg(app::LevelName(has)) : QString();
  WarningLabel->setToolTip(fPriorityRefusal);
}

void ProgressWindow::ShowWorkerPriority(bool announce) {
  const int position = PrioritySlider->value();
  if (position == kTimeCriticalPosition) return;  // time-critical mode shows its own look
  const app::ThreadLevel has = fBatch->WorkerLevel();
  PriorityLabel->setText(app::LevelName(has));
  fPriorityRefusal = has < app::LevelOfPosition(position) ? QString(kRefused).arg(app::LevelName(has)) : QString();
  PriorityLabel->setToolTip(fPriorityRefusal);
  PrioritySlider->setToolTip(fPriorityRefusal);
  if (announce && !fPriorityRefusal.isEmpty() && isVisible())
    QToolTip::showText(PrioritySlider->mapToGlobal(QPoint(PrioritySlider->width(), 0)), fPriorityRefusal,
                       PrioritySlider);
}

void ProgressWindow::OnPriorityChosen(int position) {
  SetPrioritySliderPosition(position);
  PrioritySliderMoved();
}

void ProgressWindow::PauseOrResume() {
  if (ShownText(PauseButton->text()) == kPause) {
    PauseButton->setText(kResumeButton);
    PauseClockStarts();
    fBatch->Pause();
    RefreshTimer->stop();
    SetTrayPicture("PAUSE");
    Running = false;
  } else {
    PauseButton->setText(kPauseButton);
    PauseClockStops();
    fBatch->Resume();
    if (ShowProgress) RefreshTimer->start();
    SetTrayPicture("RECORD");
    Running = true;
  }
}

void ProgressWindow::ShowFromTray() {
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
  if (Running) RefreshTimer->start();
  RefreshProgress();  // right at once, paused too
  ViewItem->setEnabled(false);
}

void ProgressWindow::SetTrayPicture(const QString& name) {
  fTrayPicture = name;
  TrayIcon->setIcon(QIcon(":/ondrix/" + name));
}

void ProgressWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous() && !fInTray) PrepareForShowing();
}

void ProgressWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous() && !fInTray) InterruptOnHiding();
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
  if (AllowClose())
    event->accept();
  else
    event->ignore();
}

void ProgressWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::ActivationChange) GoToTrayWhenMinimised();
}

void ProgressWindow::contextMenuEvent(QContextMenuEvent* event) { TrayMenu->popup(event->globalPos()); }

}  // namespace ondrix::gui
