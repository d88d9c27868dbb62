// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/MainWindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>

#include "app/core/AppErrors.h"
#include "app/core/Batch.h"
#include "app/core/DestFormat.h"
#include "app/core/ExitStatus.h"
#include "app/core/FileList.h"
#include "app/core/Paths.h"
#include "app/core/SettingsFile.h"
#include "app/core/TargetFormatText.h"
#include "app/core/UnattendedRun.h"
#include "app/gui/AboutDialog.h"
#include "app/gui/BatchSummary.h"
#include "app/gui/BatchSummaryDialog.h"
#include "app/gui/DesktopBatchView.h"
#include "app/gui/DriveComboBox.h"
#include "app/gui/FileListBox.h"
#include "app/gui/FolderListBox.h"
#include "app/gui/ManualWindow.h"
#include "app/gui/Messages.h"
#include "app/gui/PlainText.h"
#include "app/gui/PlayerButtonRow.h"
#include "app/gui/PreferencesDialog.h"
#include "app/gui/PreviewChain.h"
#include "app/gui/PreviewPlayer.h"
#include "app/gui/ProgressWindow.h"
#include "app/gui/RunState.h"
#include "app/gui/TextBridge.h"
#include "app/gui/WindowLook.h"
#include "convert/Chains.h"
#include "convert/FormatDetails.h"
#include "wave/WaveFormat.h"
#include "wave/WaveStreamFormat.h"

namespace ondrix::gui {

namespace {

// The window's size as laid out; a larger window gives the room to the lists.
constexpr int kBaseWidth = 377;
constexpr int kBaseHeight = 335;

// What an unattended start says of a file it leaves out, or of its report.
void SayOnStandardError(const std::string& text) { std::fprintf(stderr, "ondrix: %s\n", text.c_str()); }

// Minutes and seconds of the player ("3:07"), hours in front past the hour.
QString PlayTime(std::int64_t ms) {
  // Negative times count as zero and fractions of a second are cut: 187,900 ms become 187 s, shown
  // as "3:07". 3,725,000 ms become 3725 s, which is 1 hour, 62 % 60 = 2 minutes and 5 seconds,
  // shown as "1:02:05".
  const std::int64_t seconds = std::max<std::int64_t>(0, ms) / 1000;
  const auto twoDigits = [](std::int64_t value) { return QString("%1").arg(value, 2, 10, QChar('0')); };
  if (seconds < 3600) return QString("%1:%2").arg(seconds / 60).arg(twoDigits(seconds % 60));
  return QString("%1:%2:%3").arg(seconds / 3600).arg(twoDigits(seconds / 60 % 60)).arg(twoDigits(seconds % 60));
}

}  // namespace

// The batch is built from *DestFormat and *fBatchView, so the class has to declare both before
// fBatch: members are initialised in the order of their declaration, not of this list. The state
// is borrowed and must outlive the window.
MainWindow::MainWindow(RunState& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      DestFormat(std::make_unique<wave::WaveFormat>()),
      fState(state),
      fPlayer(std::make_unique<PreviewPlayer>(OpenPreviewChain, MakeSystemAudioOut)),
      fBatchView(std::make_unique<DesktopBatchView>(*this)),
      fBatch(std::make_unique<app::Batch>(state.settings, *DestFormat, *fBatchView)) {
  setObjectName("Form1");
  setWindowTitle("Ondrix");
  setFont(WindowFont());
  setMinimumSize(kBaseWidth, kBaseHeight);
  resize(kBaseWidth, kBaseHeight);
  setAcceptDrops(true);

  DriveBox = Place(new DriveComboBox(this), "DriveComboBox1", QRect(8, 8, 169, 21),
                   "Choose the drive of the files to compress");
  FolderList = Place(new FolderListBox(this), "DirectoryListBox1", QRect(8, 32, 169, 177),
                     "Choose the Directory of the WAV files to compress");
  MarkerColumn = Place(new QListWidget(this), "ListBox", QRect(184, 8, 17, 201));
  FileList = Place(new FileListBox(this), "FileListBox1", QRect(201, 8, 168, 201), "Select files you want to compress");

  // The marker column: one marker per file, beside it, scrolled with it; it takes no input.
  MarkerColumn->setFocusPolicy(Qt::NoFocus);
  MarkerColumn->setSelectionMode(QAbstractItemView::NoSelection);
  MarkerColumn->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MarkerColumn->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MarkerColumn->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  MarkerColumn->setUniformItemSizes(true);
  MarkerColumn->setAttribute(Qt::WA_TransparentForMouseEvents);

  PlayerBox = Place(new QGroupBox("Player", this), "GroupBox1", QRect(8, 216, 233, 81));
  FormatLabel =
      Place(PlainTextLabel(new QLabel(PlayerBox)), "FormatLabel", QRect(8, 18, 217, 16), "Format of the selected item");
  FormatLabel->setAlignment(Qt::AlignCenter);
  PlayerButtons = Place(new PlayerButtonRow(PlayerBox), "MediaPlayer", QRect(8, 36, 125, 24), "Play the Selected Item");
  TimeLabel = Place(new QLabel(PlayerBox), "TimeLabel", QRect(137, 40, 88, 16), "Time played / total time");
  TimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  PositionSlider = Place(new QSlider(Qt::Horizontal, PlayerBox), "PositionSlider", QRect(8, 61, 217, 16),
                         "Position in the selected item");
  PositionSlider->setEnabled(false);
  PositionSlider->setFocusPolicy(Qt::StrongFocus);  // reached with Tab; the arrows and Page keys move it
  PositionSlider->setSingleStep(1000);              // a second with an arrow key
  PositionSlider->setPageStep(5000);                // five seconds with Page or a click beside the handle
  NoSoundLabel =
      Place(new QLabel("No sound device: the player cannot play", PlayerBox), "NoSoundLabel", QRect(8, 36, 217, 40));
  NoSoundLabel->setAlignment(Qt::AlignCenter);
  NoSoundLabel->setWordWrap(true);
  NoSoundLabel->hide();
  // Refreshes the time and the slider five times a second. ShowFirstSelected starts the clock when
  // it has opened an item; StopPlayer and a selection without a usable file stop it.
  fPlayerClock = new QTimer(this);
  fPlayerClock->setInterval(200);

  CompressButton =
      Place(new QPushButton("&Compress", this), "Button2", QRect(256, 224, 113, 33), "Compress the selected Files");
  SelectAllButton =
      Place(new QPushButton("&*.*", this), "Button4", QRect(256, 264, 33, 25), "Select All Files from Directory");
  PreferencesButton =
      Place(new QPushButton("&Preferences...", this), "PrefButton", QRect(292, 264, 77, 25), "Choose your Preferences");
  AboutButton = Place(new QPushButton("&?", this), "Button1", QRect(336, 300, 33, 17), "About this...F1 for help");

  SummaryLabel =
      Place(PlainTextLabel(new QLabel(this)), "Label2", QRect(8, 302, 320, 14), "The Format you have selected");
  VersionLabel = Place(new QLabel(QString("Ondrix %1 by the Ondrix developers").arg(ONDRIX_VERSION_TEXT), this),
                       "VersionLabel", QRect(168, 320, 201, 12));
  VersionLabel->setFont(WindowFont(9));
  VersionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  connect(DriveBox, &DriveComboBox::DriveChosen, this, &MainWindow::UserMovesFolder);
  connect(FolderList, &FolderListBox::FolderActivated, this, &MainWindow::UserMovesFolder);
  connect(FolderList, &FolderListBox::DirectoryChanged, this, [this](const QString& folder) {
    DriveBox->ShowFolder(folder);
    FolderChanged();
  });
  // The folder list took the current directory in its own constructor, before anything was
  // connected to it. The settings, the drive list and the file list are therefore brought in line
  // by hand this once.
  fState.settings.SourceFolder = ToStdString(FolderList->Directory());
  DriveBox->ShowFolder(FolderList->Directory());
  FolderChanged();

  // Scrolling, a new current row and a fresh reading of the names can each shift the file list
  // against the markers, so each of them realigns the two.
  connect(FileList->verticalScrollBar(), &QScrollBar::valueChanged, this, &MainWindow::AlignMarkers);
  connect(FileList, &QListWidget::currentRowChanged, this, &MainWindow::AlignMarkers);
  connect(FileList, &FileListBox::NamesRead, this, &MainWindow::AlignMarkers);
  connect(SelectAllButton, &QPushButton::clicked, this, &MainWindow::SelectAllFiles);
  connect(AboutButton, &QPushButton::clicked, this, &MainWindow::ShowAbout);
  connect(PreferencesButton, &QPushButton::clicked, this, &MainWindow::ShowPreferences);
  connect(CompressButton, &QPushButton::clicked, this, &MainWindow::CompressSelection);
  connect(PlayerButtons, &PlayerButtonRow::Click, this, &MainWindow::PlayerButtonClicked);
  connect(PlayerButtons, &PlayerButtonRow::Action, this, &MainWindow::PlayerButtonAction);
  connect(FileList, &QListWidget::itemSelectionChanged, this, &MainWindow::FileSelectionChanged);
  connect(fPlayer.get(), &PreviewPlayer::Ended, this, &MainWindow::PlayerEnded);
  connect(fPlayerClock, &QTimer::timeout, this, &MainWindow::ShowPlayerPosition);
  const auto seek = [this](int ms) {
    fPlayer->SetPositionMs(ms);
    ShowPlayerButtons();
    ShowPlayerPosition();
  };
  // A drag seeks once, when the handle is let go.
  connect(PositionSlider, &QSlider::sliderReleased, this, [this, seek] { seek(PositionSlider->value()); });
  // Keys and clicks beside the handle seek at once; SliderMove is left out, or a drag would seek
  // at every step. While this signal is emitted, sliderPosition already has the new place but
  // value still has the old one.
  connect(PositionSlider, &QSlider::actionTriggered, this, [this, seek](int action) {
    if (action != QAbstractSlider::SliderMove && action != QAbstractSlider::SliderNoAction)
      seek(PositionSlider->sliderPosition());
  });

  SummaryDialog = new BatchSummaryDialog(this);
  // Looks at fProgressWindow when it is called, not now: the window is set later and taken away
  // again at the end of the run.
  fNotify = [this](const QString& title, const QString& text) {
    return NotifyDesktop(title, text, fProgressWindow != nullptr ? fProgressWindow->TrayIcon : nullptr);
  };

  InstallHelpKey(this, kHelpContext);
}

MainWindow::~MainWindow() = default;

void MainWindow::setVisible(bool visible) {
  // Placed before its native window exists: a window moved then has its frame
  // put where it was asked, as the settings keep it.
  if (visible && !fPlaced) PlaceOnScreen();
  QWidget::setVisible(visible);
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (fPlaced) return;
  // Set once the first show has gone through. Until then RememberPlace stores nothing, so the
  // moves and resizes of the start-up do not overwrite the place kept in the settings.
  fPlaced = true;
  ShowSoundNotice(!fPlayer->HasSoundDevice());
}

void MainWindow::PlaceOnScreen() {
  const app::Settings::WindowPlace& place = fState.settings.MainWindowPlace;
  if (fState.Interactive() && place.Known()) {
    // Where the user left it, kept whole on the screen it was on (or the nearest there is now).
    resize(QSize(place.Width, place.Height).expandedTo(minimumSize()));
    // Null when the saved corner lies on no present screen; the window's own screen then takes
    // over.
    QScreen* screen = QGuiApplication::screenAt(QPoint(place.Left, place.Top));
    if (screen == nullptr) screen = this->screen();
    // The saved corner is the frame's but the saved size is that of the inside, as RememberPlace
    // writes them. The expected frame is therefore added before the window is fitted to the screen
    // and taken off again before a resize.
    const QSize frameExtra = ExpectedFrameExtra(this);
    // If there is no screen at all, an area of 32768 by 32768 pixels stands in.
    const QRect frame = KeptInside(QRect(QPoint(place.Left, place.Top), size() + frameExtra),
                                   screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15));
    if (frame.size() != size() + frameExtra) resize(frame.size() - frameExtra);
    move(frame.topLeft());
    KeepOnScreenOnceFramed(this);
  } else {
    CentreOnScreen(this);
  }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The layout is the base layout plus the room beyond it. At 477 by 385 pixels dx is 100 and dy
  // is 50: the folder list and the file list each grow 50 wider and 50 taller, and the Compress
  // button moves 100 right and 50 down. An odd pixel goes to the file list, as right is dx - left.
  // The numbers repeat those in the constructor, so a control moved there has to be moved here
  // too.
  const int dx = std::max(0, width() - kBaseWidth);
  const int dy = std::max(0, height() - kBaseHeight);
  const int left = dx / 2;  // the folder list and the file list share the room
  const int right = dx - left;
  DriveBox->setGeometry(8, 8, 169 + left, 21);
  FolderList->setGeometry(8, 32, 169 + left, 177 + dy);
  MarkerColumn->setGeometry(184 + left, 8, 17, 201 + dy);
  FileList->setGeometry(201 + left, 8, 168 + right, 201 + dy);
  PlayerBox->move(8, 216 + dy);
  CompressButton->move(256 + dx, 224 + dy);
  SelectAllButton->move(256 + dx, 264 + dy);
  PreferencesButton->move(292 + dx, 264 + dy);
  AboutButton->move(336 + dx, 300 + dy);
  SummaryLabel->move(8, 302 + dy);
  VersionLabel->move(168 + dx, 320 + dy);
  AlignMarkers();
  RememberPlace();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  RememberPlace();
}

void MainWindow::RememberPlace() {
  // While the window is hidden, minimised, maximised or full screen, the last ordinary place stays
  // in the settings, so the next start does not take such a geometry for the normal one.
  if (!fPlaced || !isVisible() || isMinimized() || isMaximized() || isFullScreen()) return;
  fState.settings.MainWindowPlace = {frameGeometry().x(), frameGeometry().y(), width(), height()};
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // While a batch runs its worker owns the chains: closing the main window then
  // stands for closing the progress window, the interruption with its question;
  // once it is answered the program closes, as the user asked.
  if (fBatch && fBatch->Busy()) {
    event->ignore();
    // BatchEnded reads this flag and then closes the window. It is set before the interruption is
    // asked for, so it already stands if the batch ends during that call.
    fCloseWhenBatchEnds = true;
    if (fProgressWindow != nullptr && fProgressWindow->isVisible()) {
      fProgressWindow->close();
    } else {
      fBatch->InterruptBatch();
    }
    return;
  }
  // Failing to keep the settings must not keep the user from leaving: say so and close.
  if (fState.Interactive()) {
    RememberPlace();
    try {
      app::SaveSettingsFile(fState.settings, fState.SettingsFileName);
    } catch (const app::InOutError& error) {
      ShowRunTimeError(this, error.what());
    }
  }
  QWidget::closeEvent(event);
  // Not reached by the ignored close above. Where no help window leads the run, DesktopRun passes
  // this on as Ended.
  emit Closed();
}

// Does the same as closing the window, except that a running batch is interrupted directly even
// when the progress window is on show. The window then closes from BatchEnded.
void MainWindow::StopFromOutside() {
  if (fBatch && fBatch->Busy()) {
    fCloseWhenBatchEnds = true;
    fBatch->InterruptBatch();
    return;
  }
  close();
}

void MainWindow::MoveFolder(const std::string& folder) {
  // Comes before the list is touched: if it throws, the list still shows the old folder.
  // ShowDirectory afterwards signals a changed folder, and FolderChanged then reads the files; for
  // the folder already shown the file list stays as it is.
  app::EnterFolder(fState.settings, folder);
  FolderList->ShowDirectory(ToQString(fState.settings.SourceFolder));
}

void MainWindow::UserMovesFolder(const QString& folder) {
  try {
    MoveFolder(ToStdString(folder));
  } catch (const app::InOutError& error) {
    // The drive list already shows the volume the user picked, so it is set back to the one that
    // holds the folder still shown.
    DriveBox->ShowFolder(FolderList->Directory());
    ShowRunTimeError(this, error.what());
  }
}

void MainWindow::ReduceForUnattendedStart() {
  for (QWidget* control : std::initializer_list<QWidget*>{MarkerColumn, AboutButton, PreferencesButton, CompressButton,
                                                          SelectAllButton, PlayerBox, PlayerButtons})
    control->hide();
  // Reads the names again under the new mask but makes no markers; their column has just been
  // hidden.
  FileList->SetMask(ToQString(fState.commandLine.FileMask));
}

void MainWindow::AddNamesToFileList(const std::vector<std::string>& names) { FileList->SetExtraNames(names); }

void MainWindow::ShowTargetFormat() {
  app::BuiltDestFormat(fState.settings, *DestFormat);
  // The dialog is attached only after this window has been built, so the pointer may still be
  // null.
  if (fPreferences != nullptr) fPreferences->ShowNominalBitRate();
  SummaryLabel->setText(ToQString(app::SummaryLine(fState.settings)));
}

// The row must exist, since item gives null past the end. Callers take it from a loop up to
// count().
std::string MainWindow::FileOfRow(int row) const {
  return app::AddDir(ToStdString(FileList->Directory()), ToStdString(FileList->item(row)->text()));
}

void MainWindow::FolderChanged() {
  // Without this, refilling the list would run the selection handling against a marker column that
  // does not match it yet. The blocker also holds back NamesRead, which is why AlignMarkers and
  // ShowFirstSelected are called at the end.
  const QSignalBlocker quiet(FileList);
  FileList->SetDirectory(FolderList->Directory());  // the names read again
  MarkerColumn->clear();
  for (int row = 0; row < FileList->count(); ++row) {
    const app::FileInfo info = app::ReadFileInfo(FileOfRow(row));
    const char marker = app::MarkerOf(info);
    auto* item = new QListWidgetItem(QString(QChar(marker)), MarkerColumn);
    item->setSizeHint(QSize(0, kRowHeight));
    if (marker != 'w') FileList->SetSelected(row, false);
    // A file that cannot be read says why where its name does.
    if (!info.Readable && !info.Why.empty()) {
      QListWidgetItem* file = FileList->item(row);
      file->setToolTip(PlainToolTip(file->text() + "\n" + ToQString(info.Why)));
    }
  }
  AlignMarkers();
  ShowFirstSelected();
}

void MainWindow::FileSelectionChanged() {
  AlignMarkers();
  // The rules come first, so the format and the player never show a file that may not stay selected.
  ApplySelectionRules();
  ShowFirstSelected();
}

void MainWindow::ShowFirstSelected() {
  // Read before Close ends the playing: when the selection changes during playback, the newly
  // selected file starts playing in turn.
  const bool wasPlaying = fPlayer->Playing();
  int first = -1;
  for (int row = 0; row < FileList->count() && first < 0; ++row)
    if (FileList->IsSelected(row)) first = row;
  fPlayer->Close();
  QString format;
  bool opened = false;
  if (first >= 0) {
    const std::string file = FileOfRow(first);
    try {
      const std::unique_ptr<wave::WaveStreamFormat> read = convert::Chains::FileFormat(file);
      if (read) {
        // The format, then the title and artist when the file has them.
        std::string text = convert::FormatDetails(read->Format()).Description;
        if (const std::string names = app::TitleAndArtistText(app::ReadFileTags(file)); !names.empty())
          text += "  " + names;
        // Set before Open, so the format shows even when the player cannot open the file.
        format = ToQString(text);
        opened = fPlayer->Open(file);
      }
    } catch (const std::exception&) {
      opened = false;
    }
  }
  FormatLabel->setText(format);
  if (!opened) {
    fPlayer->Close();
    PlayerButtons->DisableAll();
  } else if (!fPlayer->CanPlay()) {
    PlayerButtons->DisableAll();  // the format shows; the player says why it stays off
  } else if (wasPlaying) {
    fPlayer->Play();
  }
  ShowPlayerButtons();
  // With an item open, the notice depends on whether that item can play; with none, on whether
  // there is a sound device at all.
  ShowSoundNotice(opened ? !fPlayer->CanPlay() : !fPlayer->HasSoundDevice());
  if (opened)
    fPlayerClock->start();
  else
    fPlayerClock->stop();
  ShowPlayerPosition();
}

void MainWindow::ShowPlayerPosition() {
  const bool open = fPlayer->IsOpen();
  const std::int64_t total = fPlayer->DurationMs();
  // Keeps the shown time between zero and the total, whatever position the player reports.
  const std::int64_t at = std::clamp<std::int64_t>(fPlayer->PositionMs(), 0, total);
  PositionSlider->setEnabled(open && fPlayer->CanPlay());
  // During a drag the handle stays where the user holds it, while the time label goes on showing
  // the player's position.
  if (!PositionSlider->isSliderDown()) {
    const QSignalBlocker quiet(PositionSlider);
    // The slider works in int, so a length beyond 2,147,483,647 ms, almost 25 days, is cut to
    // that.
    PositionSlider->setRange(0, static_cast<int>(std::min<std::int64_t>(total, INT32_MAX)));
    PositionSlider->setValue(static_cast<int>(std::min<std::int64_t>(at, INT32_MAX)));
  }
  TimeLabel->setText(open ? PlayTime(at) + " / " + PlayTime(total) : QString());
}

void MainWindow::PlayerEnded() {
  // Played to the end: stopped, as the Stop button leaves it.
  fPlayer->SetPositionMs(0);
  ShowPlayerButtons();
  ShowPlayerPosition();
}

void MainWindow::ShowPlayerButtons() {
  // The order of the tests decides: paused is asked before playing, so a paused item gets Play as
  // well as Pause, while a playing one has no Play. An item that is stopped offers Play alone.
  if (!fPlayer->CanPlay())
    PlayerButtons->DisableAll();
  else if (fPlayer->Paused())
    PlayerButtons->EnableOnly({btPlay, btPause, btStop, btStep, btBack});
  else if (fPlayer->Playing())
    PlayerButtons->EnableOnly({btPause, btStop, btStep, btBack});
  else
    PlayerButtons->EnableOnly({btPlay});
}

void MainWindow::ShowSoundNotice(bool noDevice) {
  NoSoundLabel->setVisible(noDevice);
  // The unattended test keeps the buttons hidden after ReduceForUnattendedStart; without it a
  // present sound device would bring them back.
  PlayerButtons->setVisible(!noDevice && !fState.Unattended());
  TimeLabel->setVisible(!noDevice);
  PositionSlider->setVisible(!noDevice);
}

void MainWindow::ApplySelectionRules() {
  // Each row deselected here would otherwise signal a changed selection and lead through
  // FileSelectionChanged back into this method.
  const QSignalBlocker quiet(FileList);
  // Rows only lose their selection here, none gains it. What may stay depends on the file and on
  // OutputMp3, so the same row can be allowed under one setting and refused under the other.
  for (int row = 0; row < FileList->count(); ++row)
    if (!app::MaySelect(app::ReadFileInfo(FileOfRow(row)), fState.settings.OutputMp3))
      FileList->SetSelected(row, false);
}

void MainWindow::PlayerButtonClicked(PlayerButton button) {
  // The button row reports through two signals. Play and Pause act in PlayerButtonAction alone,
  // Step and Back do their work here, and Stop has a part in both, with the return to the
  // beginning done here.
  switch (button) {
    case btPlay:
      break;
    case btStop:
      fPlayer->Stop();
      fPlayer->SetPositionMs(0);
      break;
    case btStep:
      fPlayer->SetPositionMs(fPlayer->PositionMs() + 5000);
      fPlayer->Play();
      break;
    case btBack:
      // No bound is applied here: from 3,000 ms this asks for -2,000 ms, and staying inside the
      // item is left to the player.
      fPlayer->SetPositionMs(fPlayer->PositionMs() - 5000);
      fPlayer->Play();
      break;
    case btPause:
      break;
  }
}

void MainWindow::PlayerButtonAction(PlayerButton button) {
  switch (button) {
    case btPlay:
      fPlayer->Play();
      break;
    case btPause:
      fPlayer->Pause();
      break;
    case btStop:
      fPlayer->Stop();
      break;
    case btStep:
    case btBack:
      break;  // moved and playing already
  }
  // Brings the display up to date for whichever button it was, which is why PlayerButtonClicked
  // leaves it alone.
  ShowPlayerButtons();
  ShowPlayerPosition();
}

void MainWindow::StopPlayer() {
  // Closes the item instead of merely stopping it. With nothing open, ShowPlayerPosition empties
  // the time label and disables the slider; the player stays so until ShowFirstSelected opens a
  // file again.
  fPlayer->Close();
  PlayerButtons->DisableAll();
  fPlayerClock->stop();
  ShowPlayerPosition();
}

void MainWindow::CompressSelection() {
  StopPlayer();
  std::vector<app::FileItem> items;
  // Every row is handed over with its selected flag, not just the selected ones.
  for (int row = 0; row < FileList->count(); ++row)
    items.push_back({ToStdString(FileList->item(row)->text()), FileList->IsSelected(row)});
  // Copied before items is moved from below. BatchEnded needs the list and the folder to name the
  // files handed over, so both are stored before the batch starts.
  fHandedItems = items;
  fHandedFolder = ToStdString(FileList->Directory());
  fBatch->StartBatch(std::move(items), fHandedFolder);
}

// True means that the batch is running and BatchEnded will finish the run. Before each false
// return EndUnattendedStart has set the exit status and closed the window.
bool MainWindow::RunUnattended() {
  show();
  SelectEveryFile();
  // With /recursive the subfolders may hold what the source folder does not.
  if (FileList->count() == 0 && !fState.Options.Recursive) {
    EndUnattendedStart(QString("No file matches %1 in %2")
                           .arg(ToQString(fState.commandLine.FileMask), ToQString(fState.settings.SourceFolder)),
                       app::ExitBadStart);
    return false;
  }
  StopPlayer();
  // As the terminal selects: with /recursive the tree the file list does
  // not show, and never the outputs of an earlier run.
  fUnattended =
      std::make_unique<app::UnattendedRun>(fState.settings, fState.commandLine, fState.Options, SayOnStandardError);
  fHandedFolder = fState.settings.SourceFolder;
  if (fUnattended->Prepare()) {
    // Taken after Prepare, which makes the selection, and before Start, so that BatchEnded finds
    // the list however early it comes.
    fHandedItems = fUnattended->Items();
    if (fUnattended->Start(*fBatch)) return true;
  }
  // Reached when either Prepare or Start fails. The reason is left empty, so no error box appears
  // here and only the exit status is passed on.
  EndUnattendedStart({}, fUnattended->ExitStatus());
  return false;
}

void MainWindow::SetProgressWindow(ProgressWindow* progressWindow) {
  // The pointer is kept in two places, here and in the batch's view, and both change together.
  // DesktopRun passes null before the progress window is destroyed.
  fProgressWindow = progressWindow;
  fBatchView->SetProgressWindow(progressWindow);
}

void MainWindow::BatchEnded(bool windowsWereInTray, std::vector<std::string> notes) {
  setEnabled(true);
  std::vector<std::string> handed;
  // The names are joined to the folder kept when the batch was started, and rows that were not
  // selected are left out.
  for (const app::FileItem& item : fHandedItems)
    if (item.Selected) handed.push_back(app::AddDir(fHandedFolder, item.Name));
  const std::vector<app::FileRecord> noneLeftOut;
  BatchSummary summary = SummariseBatch(fBatch->Outcome(), fUnattended ? fUnattended->LeftOut() : noneLeftOut, handed,
                                        fState.settings, ToStdString(FileList->Directory()));
  // The command line's own warnings (an unknown option) come first: they were met first.
  if (fState.Unattended()) summary.Notes = fState.Options.Warnings;
  // The batch's notes are appended, so they follow the command line's warnings in an unattended
  // run and stand after the summary's own notes otherwise.
  summary.Notes.insert(summary.Notes.end(), notes.begin(), notes.end());
  fLastSummary = summary;
  const QString notice = ToQString(NoticeText(summary));
  if (fUnattended) {
    // Nobody watches an unattended run: the run says its summary on standard
    // error and writes its report; the desktop gets the notice.
    fState.ExitStatus = fUnattended->Finish(*fBatch);
    // A message the tray icon shows itself lives only as long as the program: it waits for it.
    if (fNotify("Ondrix", notice) == NoticeWay::TrayMessage) {
      // The window disappears at once, but the program lives on for the 6,000 ms of the message.
      // The close that follows goes through closeEvent and so still emits Closed.
      hide();
      QTimer::singleShot(kTrayMessageMs, this, &QWidget::close);
    } else {
      close();
    }
    return;
  }
  // The batch may have written into the folder shown, so the names and markers are read again. The
  // rows are new afterwards and nothing is selected.
  FolderChanged();
  // Someone asked to leave while the batch was running, so the window closes without a summary.
  // The batch must no longer be busy by now, or closeEvent would ignore this close as well.
  if (fCloseWhenBatchEnds) {
    close();
    return;
  }
  if (windowsWereInTray) fNotify("Ondrix", notice);
  SummaryDialog->ShowSummary(summary);
}

void MainWindow::EndUnattendedStart(const QString& why, int status) {
  if (!why.isEmpty()) {
    std::fprintf(stderr, "%s\n", ToStdString(why).c_str());
    ShowErrorBox(this, why);
  }
  // Set before close, since closing can end the run and the program then takes its exit status
  // from here.
  fState.ExitStatus = status;
  close();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (fState.Unattended() || !event->mimeData()->hasUrls()) return;
  const QList<QUrl> urls = event->mimeData()->urls();
  // One local file among the URLs is enough to accept the drag; dropEvent leaves out the others.
  if (std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); }))
    event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  event->acceptProposedAction();
  DropPaths(paths);
}

void MainWindow::DropPaths(const QStringList& paths) {
  QString folder;
  QStringList files;
  for (const QString& path : paths) {
    const QFileInfo info(path);
    // Only the first folder dropped is entered. Any further one fails the isFile test too and is
    // passed over.
    if (info.isDir() && folder.isEmpty())
      folder = info.absoluteFilePath();
    else if (info.isFile())
      files << info.canonicalFilePath();
  }
  // Has to come before the names are added, because entering another folder clears the extra
  // names. Files dropped along with a folder are thus listed in that folder's view.
  if (!folder.isEmpty()) UserMovesFolder(folder);
  if (files.isEmpty()) return;
  // Files of the folder shown join by name (also those the mask leaves out), the others by their path.
  const QString shown = QDir(FileList->Directory()).canonicalPath();
  std::vector<std::string> extra;
  for (const QString& file : files) {
    const QFileInfo info(file);
    // With "/music" shown, "/music/a.wav" is added as "a.wav", while "/other/b.wav" keeps its
    // whole path.
    extra.push_back(ToStdString(info.absolutePath() == shown ? info.fileName() : file));
  }
  FileList->AddExtraNames(extra);
  // AddExtraNames has already read the names; this call adds the markers and tooltips that belong
  // to the new rows.
  FolderChanged();
  // The selection becomes exactly the dropped files that are listed. Both sides are compared as
  // canonical paths, so a link and the file it leads to match, and every other row is deselected.
  const std::set<QString> wanted(files.begin(), files.end());
  {
    const QSignalBlocker quiet(FileList);
    for (int row = 0; row < FileList->count(); ++row)
      FileList->SetSelected(row, wanted.count(QFileInfo(ToQString(FileOfRow(row))).canonicalFilePath()) > 0);
  }
  // Called once by hand after the blocked loop, so the rules and the player see the finished
  // selection instead of each row's change.
  FileSelectionChanged();
}

void MainWindow::SelectAllFiles() { SelectEveryFile(); }

void MainWindow::SelectEveryFile() {
  {
    // Held back so that FileSelectionChanged runs exactly once, below. It then takes the selection
    // away again from the files that may not have it.
    const QSignalBlocker quiet(FileList);
    FileList->selectAll();
  }
  FileSelectionChanged();
}

void MainWindow::ShowPreferences() {
  fPreferences->show();
  fPreferences->raise();
}

void MainWindow::ShowAbout() {
  auto* box = new AboutDialog(this);
  box->exec();
}

void MainWindow::AlignMarkers() {
  // Both lists scroll by item, so the scroll value is a row number and copying it puts the same
  // row at the top of each. This depends on equal row heights and on one marker for each file.
  MarkerColumn->verticalScrollBar()->setValue(FileList->verticalScrollBar()->value());
  MarkerColumn->viewport()->update();
}

}  // namespace ondrix::gui
