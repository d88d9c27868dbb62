/*
 * Runs the main window, where the user picks a folder and files, listens to the first selected
 * file and starts the batch. A new folder leads from MoveFolder through the folder list's
 * DirectoryChanged to DirectoryListBox1Change, which rereads names and markers; a new selection
 * leads to FileListBox1Change, the selection rules and the player. Button2Click gathers the files
 * and hands them to fBatch, and BatchEnded turns the outcome into a summary. The settings in
 * fState are shared and edited in place. An unattended start uses the same batch path and leaves
 * its exit status in fState before the window closes.
 */
#include "app/gui/TForm1.h"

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

#include "convert/Chains.h"
#include "convert/FormatDetails.h"
#include "app/core/AppErrors.h"
#include "app/core/Batch.h"
#include "app/core/BatchReport.h"
#include "app/core/BatchSelection.h"
#include "app/core/DestFormat.h"
#include "app/core/FileList.h"
#include "app/core/TargetFormatText.h"
#include "app/core/Paths.h"
#include "app/core/SettingsFile.h"
#include "wave/WaveFormat.h"
#include "wave/WaveStreamFormat.h"
#include "app/cli/ExitStatus.h"
#include "app/gui/BatchSummary.h"
#include "app/gui/Messages.h"
#include "app/gui/TAboutBox.h"
#include "app/gui/TAppState.h"
#include "app/gui/TDirectoryListBox.h"
#include "app/gui/TProgressForm.h"
#include "app/gui/TDriveComboBox.h"
#include "app/gui/TFileListBox.h"
#include "app/gui/THelpForm.h"
#include "app/gui/TMediaPlayer.h"
#include "app/gui/PreviewChain.h"
#include "app/gui/TPrefForm.h"
#include "app/gui/TPreviewPlayer.h"
#include "app/gui/TSummaryForm.h"
#include "app/gui/TWindowsBatchView.h"
#include "app/gui/TextBridge.h"
#include "app/gui/WindowLook.h"

namespace ondrix::gui {

namespace {

// The window's size as laid out; a larger window gives the room to the lists.
constexpr int kBaseWidth = 377;
constexpr int kBaseHeight = 335;

// What an unattended start says of a file it leaves out, or of its report.
void SayOnStandardError(const std::string& text) { std::fprintf(stderr, "ondrix: %s\n", text.c_str()); }

// Minutes and seconds of the player ("3:07"), hours in front past the hour.
QString PlayTime(std::int64_t ms) {
  // Negative times count as 0. For example 187000 ms is 187 s and gives "3:07", while 3725 s gives
  // 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, so "1:02:05".
  const std::int64_t seconds = std::max<std::int64_t>(0, ms) / 1000;
  const auto twoDigits = [](std::int64_t value) { return QString("%1").arg(value, 2, 10, QChar('0')); };
  if (seconds < 3600) return QString("%1:%2").arg(seconds / 60).arg(twoDigits(seconds % 60));
  return QString("%1:%2:%3").arg(seconds / 3600).arg(twoDigits(seconds / 60 % 60)).arg(twoDigits(seconds % 60));
}

}  // namespace

// fBatch's initializer uses *DestFormat and *fBatchView, so the class must declare both before it:
// members are initialized in the order of declaration, whatever the order written here. The body
// makes the widgets first, then fills them from the current folder, and connects most of the
// signals last.
TForm1::TForm1(TAppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      DestFormat(std::make_unique<wave::WaveFormat>()),
      fState(state),
      fPlayer(std::make_unique<TPreviewPlayer>(OpenPreviewChain, MakeSystemAudioOut)),
      fBatchView(std::make_unique<TWindowsBatchView>(*this)),
      fBatch(std::make_unique<app::Batch>(state.settings, *DestFormat, *fBatchView)) {
  setObjectName("Form1");
  setWindowTitle("Ondrix");
  setFont(WindowFont());
  setMinimumSize(kBaseWidth, kBaseHeight);
  resize(kBaseWidth, kBaseHeight);
  setAcceptDrops(true);

  DriveComboBox1 = Place(new TDriveComboBox(this), "DriveComboBox1", QRect(8, 8, 169, 21),
                         "Choose the drive of the files to compress");
  DirectoryListBox1 = Place(new TDirectoryListBox(this), "DirectoryListBox1", QRect(8, 32, 169, 177),
                            "Choose the Directory of the WAV files to compress");
  // Fills the gap between the two lists (184 + 17 = 201) with the same top and height as the file
  // list, so that marker and file rows stand side by side.
  ListBox = Place(new QListWidget(this), "ListBox", QRect(184, 8, 17, 201));
  FileListBox1 = Place(new TFileListBox(this), "FileListBox1", QRect(201, 8, 168, 201),
                       "Select files you want to compress");

  // The marker column: one marker per file, beside it, scrolled with it; it takes no input.
  ListBox->setFocusPolicy(Qt::NoFocus);
  ListBox->setSelectionMode(QAbstractItemView::NoSelection);
  ListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListBox->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  ListBox->setUniformItemSizes(true);
  ListBox->setAttribute(Qt::WA_TransparentForMouseEvents);

  GroupBox1 = Place(new QGroupBox("Player", this), "GroupBox1", QRect(8, 216, 233, 81));
  FormatLabel = Place(new QLabel(GroupBox1), "FormatLabel", QRect(8, 18, 217, 16), "Format of the selected item");
  FormatLabel->setAlignment(Qt::AlignCenter);
  MediaPlayer = Place(new TMediaPlayer(GroupBox1), "MediaPlayer", QRect(8, 36, 125, 24), "Play the Selected Item");
  TimeLabel = Place(new QLabel(GroupBox1), "TimeLabel", QRect(137, 40, 88, 16), "Time played / total time");
  TimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  PositionSlider = Place(new QSlider(Qt::Horizontal, GroupBox1), "PositionSlider", QRect(8, 61, 217, 16),
                         "Position in the selected item");
  PositionSlider->setEnabled(false);
  // Lies over the same place as the player's buttons, time and slider; ShowSoundNotice shows
  // either this text or those controls.
  NoSoundLabel = Place(new QLabel("No sound device: the player cannot play", GroupBox1), "NoSoundLabel",
                       QRect(8, 36, 217, 40));
  NoSoundLabel->setAlignment(Qt::AlignCenter);
  NoSoundLabel->setWordWrap(true);
  NoSoundLabel->hide();
  // Refreshes the position five times a second; ShowFirstSelected starts it when a file opens and
  // stops it otherwise.
  fPlayerClock = new QTimer(this);
  fPlayerClock->setInterval(200);

  Button2 = Place(new QPushButton("&Compress", this), "Button2", QRect(256, 224, 113, 33),
                  "Compress the selected Files");
  Button4 = Place(new QPushButton("&*.*", this), "Button4", QRect(256, 264, 33, 25),
                  "Select All Files from Directory");
  PrefButton = Place(new QPushButton("&Preferences...", this), "PrefButton", QRect(292, 264, 77, 25),
                     "Choose your Preferences");
  Button1 = Place(new QPushButton("&?", this), "Button1", QRect(336, 300, 33, 17), "About this...F1 for help");

  Label2 = Place(new QLabel(this), "Label2", QRect(8, 302, 320, 14), "The Format you have selected");
  VersionLabel = Place(new QLabel(QString("Ondrix %1 by the Ondrix developers").arg(ONDRIX_VERSION_TEXT), this),
                       "VersionLabel", QRect(168, 320, 201, 12));
  VersionLabel->setFont(WindowFont(9));
  VersionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  connect(DriveComboBox1, &TDriveComboBox::DriveChosen, this, &TForm1::UserMovesFolder);
  connect(DirectoryListBox1, &TDirectoryListBox::FolderActivated, this, &TForm1::UserMovesFolder);
  // The folder list is the one source for a folder change: the drive box and the file list follow
  // its signal, whichever control the user used.
  connect(DirectoryListBox1, &TDirectoryListBox::DirectoryChanged, this, [this](const QString& folder) {
    DriveComboBox1->ShowFolder(folder);
    DirectoryListBox1Change();
  });
  // The first folder was set before DirectoryChanged was connected, so its effects are carried out
  // by hand. This needs the player, its clock and the labels to exist already, because
  // DirectoryListBox1Change goes on to ShowFirstSelected.
  fState.settings.InDir = ToStdString(DirectoryListBox1->Directory());
  DriveComboBox1->ShowFolder(DirectoryListBox1->Directory());
  DirectoryListBox1Change();

  // The marker column has no scroll bar of its own to use, so scrolling, a new current row and a
  // reread of the names each bring it back in line.
  connect(FileListBox1->verticalScrollBar(), &QScrollBar::valueChanged, this, &TForm1::FileListBox1Down);
  connect(FileListBox1, &QListWidget::currentRowChanged, this, &TForm1::FileListBox1Down);
  connect(FileListBox1, &TFileListBox::NamesRead, this, &TForm1::FileListBox1Down);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(Button1, &QPushButton::clicked, this, &TForm1::AboutClick);
  connect(PrefButton, &QPushButton::clicked, this, &TForm1::PrefButtonClick);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(MediaPlayer, &TMediaPlayer::Click, this, &TForm1::MediaPlayerClick);
  connect(MediaPlayer, &TMediaPlayer::Action, this, &TForm1::MediaPlayerAction);
  connect(FileListBox1, &QListWidget::itemSelectionChanged, this, &TForm1::FileListBox1Change);
  connect(fPlayer.get(), &TPreviewPlayer::Ended, this, &TForm1::PlayerEnded);
  connect(fPlayerClock, &QTimer::timeout, this, &TForm1::ShowPlayerPosition);
  const auto seek = [this](int ms) {
    fPlayer->SetPositionMs(ms);
    ShowPlayerPosition();
  };
  // A drag seeks once, on release. Until then ShowPlayerPosition leaves the slider alone, so
  // value() is where the user let go.
  connect(PositionSlider, &QSlider::sliderReleased, this, [this, seek] { seek(PositionSlider->value()); });
  // Keys and clicks beside the handle come this way. Qt has then already moved sliderPosition()
  // but not yet value(), so value() would seek to the old place. SliderMove is left out because a
  // drag seeks on release.
  connect(PositionSlider, &QSlider::actionTriggered, this, [this, seek](int action) {
    if (action != QAbstractSlider::SliderMove && action != QAbstractSlider::SliderNoAction)
      seek(PositionSlider->sliderPosition());
  });

  SummaryForm = new TSummaryForm(this);
  // Looks at fProgressForm when it is called, not now: the progress window is given later through
  // SetProgressForm, and until then there is no tray icon to pass.
  fNotify = [this](const QString& title, const QString& text) {
    return NotifyDesktop(title, text, fProgressForm != nullptr ? fProgressForm->TrayIcon1 : nullptr);
  };

  InstallHelpKey(this, kHelpContext);
}

// Defined here because the unique_ptr members need the complete types they delete, which are
// included above.
TForm1::~TForm1() = default;

void TForm1::setVisible(bool visible) {
  // Placed before its native window exists: a window moved then has its frame
  // put where it was asked, as the settings keep it.
  if (visible && !fPlaced) PlaceOnScreen();
  QWidget::setVisible(visible);
}

// The first showing ends the placing: from here on RememberPlace records moves and sizes, and
// setVisible no longer moves a window that was hidden and is shown again.
void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (fPlaced) return;
  fPlaced = true;
  ShowSoundNotice(!fPlayer->HasSoundDevice());
}

void TForm1::PlaceOnScreen() {
  const app::Settings::WindowPlace& place = fState.settings.MainWindowPlace;
  // The stored corner is the frame's but the stored size is the client area's, as RememberPlace
  // writes them. The frame's extra size is therefore added before fitting to the screen and taken
  // off again before resizing. If a client width of 800 with 2 pixels of frame had to fit into
  // 800, the client area would become 798 wide.
  if (fState.Interactive() && place.Known()) {
    // Where the user left it, kept whole on the screen it was on (or the nearest there is now).
    resize(QSize(place.Width, place.Height).expandedTo(minimumSize()));
    // screenAt gives null when the corner lies on no present screen, for instance after a monitor
    // was unplugged.
    QScreen* screen = QGuiApplication::screenAt(QPoint(place.Left, place.Top));
    if (screen == nullptr) screen = this->screen();
    const QSize frameExtra = ExpectedFrameExtra(this);
    const QRect frame = KeptInside(QRect(QPoint(place.Left, place.Top), size() + frameExtra),
                                   screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1 << 15, 1 << 15));
    if (frame.size() != size() + frameExtra) resize(frame.size() - frameExtra);
    move(frame.topLeft());
    KeepOnScreenOnceFramed(this);
  } else {
    CentreOnScreen(this);
  }
}

// Shares the room beyond the base size: the lists grow and the other controls move. At a width of
// 477, dx is 100 and left and right are 50 each: the folder list becomes 219 wide, the markers
// start at 234 and the file list runs from 251 to 469, keeping the margin of 8. With an odd dx the
// file list gets the extra pixel, so no gap opens.
void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int dx = std::max(0, width() - kBaseWidth);
  const int dy = std::max(0, height() - kBaseHeight);
  const int left = dx / 2;  // the folder list and the file list share the room
  const int right = dx - left;
  DriveComboBox1->setGeometry(8, 8, 169 + left, 21);
  DirectoryListBox1->setGeometry(8, 32, 169 + left, 177 + dy);
  ListBox->setGeometry(184 + left, 8, 17, 201 + dy);
  FileListBox1->setGeometry(201 + left, 8, 168 + right, 201 + dy);
  GroupBox1->move(8, 216 + dy);
  Button2->move(256 + dx, 224 + dy);
  Button4->move(256 + dx, 264 + dy);
  PrefButton->move(292 + dx, 264 + dy);
  Button1->move(336 + dx, 300 + dy);
  Label2->move(8, 302 + dy);
  VersionLabel->move(168 + dx, 320 + dy);
  // A new height changes how far the file list can scroll, so the markers are lined up again.
  FileListBox1Down();
  RememberPlace();
}

void TForm1::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  RememberPlace();
}

// Skips the states whose geometry is not the user's normal one. A window closed while maximized
// thus keeps the place it had before, and moves made before the first showing do not overwrite the
// stored place.
void TForm1::RememberPlace() {
  if (!fPlaced || !isVisible() || isMinimized() || isMaximized() || isFullScreen()) return;
  fState.settings.MainWindowPlace = {frameGeometry().x(), frameGeometry().y(), width(), height()};
}

void TForm1::closeEvent(QCloseEvent* event) {
  // While a batch runs its worker owns the chains: closing the main window then
  // stands for closing the progress window, the interruption with its question;
  // once it is answered the program closes, as the user asked.
  if (fBatch && fBatch->Busy()) {
    event->ignore();
    // BatchEnded reads this flag and closes the window itself once the batch is over.
    fCloseWhenBatchEnds = true;
    if (fProgressForm != nullptr && fProgressForm->isVisible()) {
      fProgressForm->close();
    } else {
      fBatch->InterruptBatch();
    }
    return;
  }
  // Failing to keep the settings must not keep the user from leaving: say so and close.
  if (fState.Interactive()) {
    // Saved for interactive starts alone, so what an unattended command line set does not become
    // the user's stored settings.
    RememberPlace();
    try {
      app::SaveFichierIni(fState.settings, fState.IniFileName);
    } catch (const app::EInOutError& error) {
      ShowRunTimeError(this, error.what());
    }
  }
  QWidget::closeEvent(event);
  // Comes last, after the settings are written, so a listener may end the program on it.
  emit Closed();
}

// A stop that does not come from the user's hand: a running batch is interrupted directly, without
// closing the progress window, and BatchEnded closes this window later. With no batch running, the
// ordinary close follows at once, settings included.
void TForm1::StopFromOutside() {
  if (fBatch && fBatch->Busy()) {
    fCloseWhenBatchEnds = true;
    fBatch->InterruptBatch();
    return;
  }
  close();
}

// EnterFolder comes first, because an error it throws must leave the list as it was. The list is
// then given the folder as the settings now hold it, not as the caller wrote it.
void TForm1::MoveFolder(const std::string& folder) {
  app::EnterFolder(fState.settings, folder);
  DirectoryListBox1->ShowDirectory(ToQString(fState.settings.InDir));
}

void TForm1::UserMovesFolder(const QString& folder) {
  try {
    MoveFolder(ToStdString(folder));
  } catch (const app::EInOutError& error) {
    // The drive box may already show the user's new choice, so it is put back to the folder that
    // is still shown.
    DriveComboBox1->ShowFolder(DirectoryListBox1->Directory());
    ShowRunTimeError(this, error.what());
  }
}

void TForm1::ReduceForUnattendedStart() {
  for (QWidget* control : std::initializer_list<QWidget*>{ListBox, Button1, PrefButton, Button2, Button4, GroupBox1,
                                                          MediaPlayer})
    control->hide();
  FileListBox1->SetMask(ToQString(fState.commandLine.FileMask));
}

// Replaces extra names given before, whereas DropPaths adds to them.
void TForm1::AddNamesToFileList(const std::vector<std::string>& names) { FileListBox1->SetExtraNames(names); }

// Brings what is derived from the settings up to date: the destination format, the preferences
// window's figures and the summary line. Call it after changing settings that these depend on.
// DestFormat is rebuilt in place because fBatch was given that same object.
void TForm1::AfficheProp() {
  app::BuiltDestFormat(fState.settings, *DestFormat);
  if (fPrefForm != nullptr) fPrefForm->CalculeKb();
  Label2->setText(ToQString(app::SummaryLine(fState.settings)));
}

std::string TForm1::FileOfRow(int row) const {
  return app::AddDir(ToStdString(FileListBox1->Directory()), ToStdString(FileListBox1->item(row)->text()));
}

// Rereads the names and makes one marker per row in the same order, so marker n belongs to file n.
// The reread clears the selection, even when the folder is the same. The file list's signals are
// blocked meanwhile, so that nothing reacts to a half-built list; the two calls at the end do what
// those signals would have done.
void TForm1::DirectoryListBox1Change() {
  const QSignalBlocker quiet(FileListBox1);
  FileListBox1->SetDirectory(DirectoryListBox1->Directory());  // the names read again
  ListBox->clear();
  for (int row = 0; row < FileListBox1->count(); ++row) {
    const char marker = app::MarkerOf(app::ReadFileInfo(FileOfRow(row)));
    auto* item = new QListWidgetItem(QString(QChar(marker)), ListBox);
    item->setSizeHint(QSize(0, kRowHeight));
    if (marker != 'w') FileListBox1->SetSelected(row, false);
  }
  FileListBox1Down();
  ShowFirstSelected();
}

void TForm1::FileListBox1Change() {
  FileListBox1Down();
  // The rules come first, so the format and the player never show a file that may not stay selected.
  ApplySelectionRules();
  ShowFirstSelected();
}

// Opens the first selected file in the player and shows its format. There are four ends: nothing
// opened, opened but not playable, opened and playing on, or opened and waiting for Play. A file
// that cannot be read counts as not opened and raises no message.
void TForm1::ShowFirstSelected() {
  // Must be read before Close, which ends the playing: a user who was listening goes on listening
  // to the newly selected file.
  const bool wasPlaying = fPlayer->Playing();
  int first = -1;
  for (int row = 0; row < FileListBox1->count() && first < 0; ++row)
    if (FileListBox1->IsSelected(row)) first = row;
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
        if (const std::string names = app::TitleAndArtistText(app::ReadFileTags(file)); !names.empty()) text += "  " + names;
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
    MediaPlayer->DisableAll();
  } else if (!fPlayer->CanPlay()) {
    MediaPlayer->DisableAll();  // the format shows; the player says why it stays off
  } else if (wasPlaying) {
    fPlayer->Play();
  } else {
    MediaPlayer->EnableOnly({btPlay});
  }
  // With a file open, the question is whether that file can be played; with none, just whether
  // there is a sound device.
  ShowSoundNotice(opened ? !fPlayer->CanPlay() : !fPlayer->HasSoundDevice());
  if (opened)
    fPlayerClock->start();
  else
    fPlayerClock->stop();
  ShowPlayerPosition();
}

void TForm1::ShowPlayerPosition() {
  const bool open = fPlayer->IsOpen();
  const std::int64_t total = fPlayer->DurationMs();
  // Keeps the position shown within the item, whatever the player reports: stepping back from 3000
  // ms asks for -2000 and shows 0.
  const std::int64_t at = std::clamp<std::int64_t>(fPlayer->PositionMs(), 0, total);
  PositionSlider->setEnabled(open && fPlayer->CanPlay());
  if (!PositionSlider->isSliderDown()) {
    const QSignalBlocker quiet(PositionSlider);
    // The range goes first, because setValue cuts its value to the range in force. QSlider counts
    // in int, so times stop at INT32_MAX ms, a little under 25 days.
    PositionSlider->setRange(0, static_cast<int>(std::min<std::int64_t>(total, INT32_MAX)));
    PositionSlider->setValue(static_cast<int>(std::min<std::int64_t>(at, INT32_MAX)));
  }
  TimeLabel->setText(open ? PlayTime(at) + " / " + PlayTime(total) : QString());
}

void TForm1::PlayerEnded() {
  // Played to the end: stopped, as the Stop button leaves it.
  MediaPlayer->EnableOnly({btPlay});
  // Back to the start, so the next Play begins there and the slider shows it.
  fPlayer->SetPositionMs(0);
  ShowPlayerPosition();
}

// The notice and the controls exclude each other. The buttons also stay hidden in an unattended
// start, as ReduceForUnattendedStart left them.
void TForm1::ShowSoundNotice(bool noDevice) {
  NoSoundLabel->setVisible(noDevice);
  MediaPlayer->setVisible(!noDevice && !fState.Unattended());
  TimeLabel->setVisible(!noDevice);
  PositionSlider->setVisible(!noDevice);
}

// Deselects the rows that may not be chosen with the current OutputMp3 setting. The signals are
// blocked because each deselection would otherwise call FileListBox1Change, and so this method,
// again.
void TForm1::ApplySelectionRules() {
  const QSignalBlocker quiet(FileListBox1);
  for (int row = 0; row < FileListBox1->count(); ++row)
    if (!app::MaySelect(app::ReadFileInfo(FileOfRow(row)), fState.settings.OutputMp3)) FileListBox1->SetSelected(row, false);
}

// Handles the press: it sets which buttons are enabled and does the moves in time. Play and Pause
// reach the player in MediaPlayerAction. The step buttons move by 5 seconds and then play, so they
// also start a paused item.
void TForm1::MediaPlayerClick(TMPBtnType button) {
  switch (button) {
    case btPlay:
      MediaPlayer->EnableOnly({btPause, btStop, btStep, btBack});
      break;
    case btStop:
      MediaPlayer->EnableOnly({btPlay});
      fPlayer->Stop();
      fPlayer->SetPositionMs(0);
      break;
    case btStep:
      fPlayer->SetPositionMs(fPlayer->PositionMs() + 5000);
      fPlayer->Play();
      break;
    case btBack:
      fPlayer->SetPositionMs(fPlayer->PositionMs() - 5000);
      fPlayer->Play();
      break;
    case btPause:
      break;
  }
}

void TForm1::MediaPlayerAction(TMPBtnType button) {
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
}

// Closes the player before the batch gets the files, then collects them. An unattended start first
// passes two checks, the report's name and the destination; failing either ends it with
// ExitBadStart and no batch.
void TForm1::Button2Click() {
  fPlayer->Close();
  MediaPlayer->DisableAll();
  fPlayerClock->stop();
  ShowPlayerPosition();
  std::string folder;
  std::vector<app::FileItem> items = BatchItems(folder);
  if (fState.Unattended()) {
    // A report at a name it may not take is refused before anything is made.
    const std::string reportProblem = app::ReportNameProblem(fState.Options.ReportFile, items, folder, fState.settings);
    if (!reportProblem.empty()) {
      SayOnStandardError(reportProblem);
      fLeftOut.clear();
      // No report is written here, since its name is what was refused; a bad destination below
      // does get one.
      EndUnattendedStart({}, cli::ExitBadStart);
      return;
    }
    if (!app::PrepareDestination(fState.settings, SayOnStandardError)) {
      EndUnattendedStart({}, WriteUnattendedReport(cli::ExitBadStart));
      return;
    }
  }
  // The items are moved away here; BatchItems has kept its own copy for the report and the
  // summary.
  fBatch->StartBatch(std::move(items), folder);
  // An unattended start that has nothing to compress has said so: it ends.
  if (fState.Unattended() && !fBatch->Outcome().Started) EndUnattendedStart({}, WriteUnattendedReport(cli::ExitBadStart));
}

std::vector<app::FileItem> TForm1::BatchItems(std::string& folder) {
  std::vector<app::FileItem> items;
  fLeftOut.clear();
  if (fState.Unattended()) {
    // As the terminal selects: with /recursive the tree the file list does
    // not show, and never the outputs of an earlier run. The summary names
    // every file left out, once, at the end.
    app::BatchSelection selection =
        app::SelectBatchFiles(fState.settings, fState.commandLine, fState.Options, [](const std::string&) {});
    items = std::move(selection.Items);
    fLeftOut = std::move(selection.Left);
    folder = fState.settings.InDir;
  } else {
    // Rows that are not selected are passed on too, with their flag false; BatchEnded filters on
    // that flag.
    for (int row = 0; row < FileListBox1->count(); ++row)
      items.push_back({ToStdString(FileListBox1->item(row)->text()), FileListBox1->IsSelected(row)});
    folder = ToStdString(FileListBox1->Directory());
  }
  // Kept because the list may change while the batch runs, and the end must speak of what was
  // handed over.
  fHandedItems = items;
  fHandedFolder = folder;
  return items;
}

// Returns the status the program should end with. Without a report file that is the status given.
int TForm1::WriteUnattendedReport(int status) {
  if (fState.Options.ReportFile.empty()) return status;
  app::BatchReport report = app::ReportOfStart(fState.settings, fState.commandLine, fState.Options);
  const app::BatchOutcome& outcome = fBatch->Outcome();
  report.Files = app::AllRecords(fLeftOut, fHandedItems, outcome, fHandedFolder);
  if (outcome.Started) {
    report.WorkSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - fBatch->State().StartTime).count();
  }
  report.Interrupted = outcome.Interrupted;
  report.ExitStatus = status;
  std::string why;
  if (app::WriteReportFile(fState.Options.ReportFile, app::BatchReportText(report), &why)) return status;
  SayOnStandardError(why);
  // A report that cannot be written turns success into ExitFileFailed; a status that already tells
  // of a problem is kept, as it says more.
  return status == cli::ExitCompressed ? cli::ExitFileFailed : status;
}

// Both need it: this window for closing and for the tray icon, the batch view for its own work.
void TForm1::SetProgressForm(TProgressForm* progressForm) {
  fProgressForm = progressForm;
  fBatchView->SetProgressForm(progressForm);
}

// Enables the window again and builds the summary from the outcome. An unattended start then
// prints it, sets the exit status and closes. An interactive one rereads the folder, so that files
// made or removed by the batch show, and then closes if that was asked during the batch, or else
// shows the summary.
void TForm1::BatchEnded(bool windowsWereInTray, std::vector<std::string> notes) {
  setEnabled(true);
  std::vector<std::string> handed;
  for (const app::FileItem& item : fHandedItems)
    if (item.Selected) handed.push_back(app::AddDir(fHandedFolder, item.Name));
  TBatchSummary summary = SummariseBatch(fBatch->Outcome(), fLeftOut, handed, fState.settings,
                                        ToStdString(FileListBox1->Directory()));
  // The command line's own warnings (an unknown option) come first: they were met first.
  if (fState.Unattended()) summary.Notes = fState.Options.Warnings;
  summary.Notes.insert(summary.Notes.end(), notes.begin(), notes.end());
  fLeftOut.clear();
  fLastSummary = summary;
  const QString notice = ToQString(NoticeText(summary));
  if (fState.Unattended()) {
    // Nobody watches an unattended run: the summary goes to the desktop and the terminal.
    std::fprintf(stderr, "%s\n", NoticeText(summary).c_str());
    for (const app::FileRecord& file : summary.NotDone)
      std::fprintf(stderr, "%s: %s (%s)\n", file.Source.c_str(), file.Reason.c_str(), app::FileStatusName(file.Status));
    for (const std::string& note : summary.Notes) std::fprintf(stderr, "%s\n", note.c_str());
    fState.ExitStatus = WriteUnattendedReport(ExitStatusOf(summary));
    // A message the tray icon shows itself lives only as long as the program: it waits for it.
    if (fNotify("Ondrix", notice) == TNoticeWay::TrayMessage) {
      hide();
      // The window is hidden but still alive until then; close() sends its close event to a hidden
      // window too, so Closed is still emitted.
      QTimer::singleShot(kTrayMessageMs, this, &QWidget::close);
    } else {
      close();
    }
    return;
  }
  DirectoryListBox1Change();
  if (fCloseWhenBatchEnds) {
    // closeEvent refuses while fBatch is busy, so the batch must have stopped being busy before
    // BatchEnded is called.
    close();
    return;
  }
  if (windowsWereInTray) fNotify("Ondrix", notice);
  SummaryForm->ShowSummary(summary);
}

// An empty why means that the reason has already been told. The status has to be stored before
// close(), since Closed is emitted from there.
void TForm1::EndUnattendedStart(const QString& why, int status) {
  if (!why.isEmpty()) {
    std::fprintf(stderr, "%s\n", ToStdString(why).c_str());
    ShowErrorBox(this, why);
  }
  fState.ExitStatus = status;
  close();
}

// One local file among the URLs is enough to accept the drag; dropEvent leaves out the others. An
// unattended start takes no drops, as its files come from the command line.
void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (fState.Unattended() || !event->mimeData()->hasUrls()) return;
  const QList<QUrl> urls = event->mimeData()->urls();
  if (std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); }))
    event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  event->acceptProposedAction();
  DropPaths(paths);
}

// Enters the first folder dropped, if there is one, then adds the files to the list and selects
// exactly those. Further folders, and paths that do not exist, are passed over. Files are compared
// by canonical path, so a file reached through a symbolic link still matches its row.
void TForm1::DropPaths(const QStringList& paths) {
  QString folder;
  QStringList files;
  for (const QString& path : paths) {
    const QFileInfo info(path);
    if (info.isDir() && folder.isEmpty())
      folder = info.absoluteFilePath();
    else if (info.isFile())
      files << info.canonicalFilePath();
  }
  // The folder comes first, because entering another one clears the extra names and decides which
  // files count as belonging to the folder shown.
  if (!folder.isEmpty()) UserMovesFolder(folder);
  if (files.isEmpty()) return;
  // Files of the folder shown join by name (also those the mask leaves out), the others by their path.
  const QString shown = QDir(FileListBox1->Directory()).canonicalPath();
  std::vector<std::string> extra;
  for (const QString& file : files) {
    const QFileInfo info(file);
    // With /music shown, /music/a.wav joins as "a.wav" and /other/b.wav by its whole path.
    extra.push_back(ToStdString(info.absolutePath() == shown ? info.fileName() : file));
  }
  FileListBox1->AddExtraNames(extra);
  // Needed after AddExtraNames, which makes the new rows but not their markers. The folder is
  // unchanged, so the names just added survive.
  DirectoryListBox1Change();
  const std::set<QString> wanted(files.begin(), files.end());
  {
    const QSignalBlocker quiet(FileListBox1);
    for (int row = 0; row < FileListBox1->count(); ++row)
      FileListBox1->SetSelected(row, wanted.count(QFileInfo(ToQString(FileOfRow(row))).canonicalFilePath()) > 0);
  }
  // Stands in for the blocked signals, once for the whole change: the rules may still deselect
  // some of the dropped files.
  FileListBox1Change();
}

void TForm1::Button4Click() {
  {
    // Without this, FileListBox1Change could run from inside selectAll as well; it is called once
    // below, where the rules take out the files that may not be chosen.
    const QSignalBlocker quiet(FileListBox1);
    FileListBox1->selectAll();
  }
  FileListBox1Change();
}

void TForm1::PrefButtonClick() {
  fPrefForm->show();
  // For a preferences window that is already open behind others, where show() changes nothing.
  fPrefForm->raise();
}

void TForm1::AboutClick() {
  auto* box = new TAboutBox(this);
  box->exec();
}

// Both lists scroll by whole rows of equal height, so the same scroll value puts the same row at
// the top of each.
void TForm1::FileListBox1Down() {
  ListBox->verticalScrollBar()->setValue(FileListBox1->verticalScrollBar()->value());
  ListBox->viewport()->update();
}

}  // namespace ondrix::gui
