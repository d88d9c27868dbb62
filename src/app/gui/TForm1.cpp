#include "app/gui/TForm1.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include "acm/HDSWaveStreamFactory.h"
#include "acm/TDSACMFormatDetails.h"
#include "app/core/AppErrors.h"
#include "app/core/Batch.h"
#include "app/core/DestFormat.h"
#include "app/core/FileList.h"
#include "app/core/FormatText.h"
#include "app/core/Paths.h"
#include "app/core/SettingsFile.h"
#include "wave/TDSWaveFormat.h"
#include "wave/TDSWaveStreamFormat.h"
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
#include "app/gui/TWindowsBatchView.h"
#include "app/gui/TextBridge.h"
#include "app/gui/WindowLook.h"

TForm1::TForm1(TAppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      DestFormat(std::make_unique<TDSWaveFormat>()),
      fState(state),
      fPlayer(std::make_unique<TPreviewPlayer>(OpenPreviewChain, MakeSystemAudioOut)),
      fBatchView(std::make_unique<TWindowsBatchView>(*this)),
      fBatch(std::make_unique<TBatch>(state.Settings, *DestFormat, *fBatchView)) {
  setObjectName("Form1");
  setWindowTitle("Ondrix");
  SetFixedClientArea(this, 377, 335);

  DriveComboBox1 = Place(new TDriveComboBox(this), "DriveComboBox1", QRect(8, 8, 169, 21),
                         "Choose the drive of the files to compress");
  DirectoryListBox1 = Place(new TDirectoryListBox(this), "DirectoryListBox1", QRect(8, 32, 169, 177),
                            "Choose the Directory of the WAV files to compress");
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
  MediaPlayer = Place(new TMediaPlayer(GroupBox1), "MediaPlayer", QRect(44, 40, 145, 30), "Play the Selected Item");

  Button2 = Place(new QPushButton("Compress", this), "Button2", QRect(256, 224, 113, 33),
                  "Compress the selected Files");
  Button4 = Place(new QPushButton("*.*", this), "Button4", QRect(256, 264, 33, 25),
                  "Select All Files from Directory");
  PrefButton = Place(new QPushButton("Preferences...", this), "PrefButton", QRect(292, 264, 77, 25),
                     "Choose your Preferences");
  Button1 = Place(new QPushButton("?", this), "Button1", QRect(336, 300, 33, 17), "About this...F1 for help");

  Label2 = Place(new QLabel(this), "Label2", QRect(8, 302, 320, 14), "The Format you have selected");
  VersionLabel = Place(new QLabel(QString("Ondrix %1 by the Ondrix developers").arg(ONDRIX_VERSION_TEXT), this),
                       "VersionLabel", QRect(168, 320, 201, 12));
  VersionLabel->setFont(WindowFont(9));
  VersionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  connect(DriveComboBox1, &TDriveComboBox::DriveChosen, this, &TForm1::UserMovesFolder);
  connect(DirectoryListBox1, &TDirectoryListBox::FolderActivated, this, &TForm1::UserMovesFolder);
  connect(DirectoryListBox1, &TDirectoryListBox::DirectoryChanged, this, [this](const QString& folder) {
    DriveComboBox1->ShowFolder(folder);
    DirectoryListBox1Change();
  });
  fState.Settings.InDir = ToStdString(DirectoryListBox1->Directory());
  DriveComboBox1->ShowFolder(DirectoryListBox1->Directory());
  DirectoryListBox1Change();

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

  InstallHelpKey(this, kHelpContext);
}

TForm1::~TForm1() = default;

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!fPlaced) {
    CentreOnScreen(this);
    fPlaced = true;
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  // While a batch runs its worker owns the chains: closing the main window then
  // stands for closing the progress window, the interruption with its question.
  if (fBatch && fBatch->Busy()) {
    event->ignore();
    if (fProgressForm != nullptr && fProgressForm->isVisible()) {
      fProgressForm->close();
    } else {
      fBatch->Interrupt();
    }
    return;
  }
  // Failing to keep the settings must not keep the user from leaving: say so and close.
  if (fState.Interactive()) {
    try {
      SaveFichierIni(fState.Settings, fState.IniFileName);
    } catch (const EInOutError& error) {
      ShowRunTimeError(this, error.what());
    }
  }
  QWidget::closeEvent(event);
  emit Closed();
}

void TForm1::MoveFolder(const std::string& folder) {
  EnterFolder(fState.Settings, folder);
  DirectoryListBox1->ShowDirectory(ToQString(fState.Settings.InDir));
}

void TForm1::UserMovesFolder(const QString& folder) {
  try {
    MoveFolder(ToStdString(folder));
  } catch (const EInOutError& error) {
    DriveComboBox1->ShowFolder(DirectoryListBox1->Directory());
    ShowRunTimeError(this, error.what());
  }
}

void TForm1::ReduceForUnattendedStart() {
  for (QWidget* control : std::initializer_list<QWidget*>{ListBox, Button1, PrefButton, Button2, Button4, GroupBox1,
                                                          MediaPlayer})
    control->hide();
  FileListBox1->SetMask(ToQString(fState.CommandLine.FileMask));
}

void TForm1::AddNamesToFileList(const std::vector<std::string>& names) { FileListBox1->SetExtraNames(names); }

void TForm1::AfficheProp() {
  BuiltDestFormat(fState.Settings, *DestFormat);
  if (fPrefForm != nullptr) fPrefForm->CalculeKb();
  Label2->setText(ToQString(SummaryLine(fState.Settings)));
}

std::string TForm1::FileOfRow(int row) const {
  return AddDir(ToStdString(FileListBox1->Directory()), ToStdString(FileListBox1->item(row)->text()));
}

void TForm1::DirectoryListBox1Change() {
  const QSignalBlocker quiet(FileListBox1);
  FileListBox1->SetDirectory(DirectoryListBox1->Directory());  // the names read again
  ListBox->clear();
  for (int row = 0; row < FileListBox1->count(); ++row) {
    const char marker = MarkerOf(ReadFileInfo(FileOfRow(row)));
    auto* item = new QListWidgetItem(QString(QChar(marker)), ListBox);
    item->setSizeHint(QSize(0, kRowHeight));
    if (marker != 'w') FileListBox1->SetSelected(row, false);
  }
  FileListBox1Down();
}

void TForm1::FileListBox1Change() {
  FileListBox1Down();
  const bool wasPlaying = fPlayer->Playing();
  int first = -1;
  for (int row = 0; row < FileListBox1->count() && first < 0; ++row)
    if (FileListBox1->IsSelected(row)) first = row;
  if (first >= 0) {
    const std::string file = FileOfRow(first);
    fPlayer->Close();
    bool opened = false;
    try {
      const std::unique_ptr<TDSWaveStreamFormat> format = HDSWaveStreamFactory::FileFormat(file);
      if (format && fPlayer->Open(file)) {
        // The format, then the title and artist when the file has them; the
        // tooltip holds the whole line where the label is too narrow.
        std::string text = TDSACMFormatDetails(format->Format()).Description;
        if (const std::string names = TitleAndArtistText(ReadFileTags(file)); !names.empty()) {
          text += "  " + names;
        }
        FormatLabel->setText(ToQString(text));
        FormatLabel->setToolTip(ToQString(text));
        opened = true;
      }
    } catch (const std::exception&) {
      opened = false;
    }
    if (!opened) {
      fPlayer->Close();
      MediaPlayer->DisableAll();
    } else if (!fPlayer->CanPlay()) {
      MediaPlayer->DisableAll();  // no sound device: the format shows, the player stays off
    } else if (wasPlaying) {
      fPlayer->Play();
    } else {
      MediaPlayer->EnableOnly({btPlay});
    }
  }
  ApplySelectionRules();
}

void TForm1::ApplySelectionRules() {
  const QSignalBlocker quiet(FileListBox1);
  for (int row = 0; row < FileListBox1->count(); ++row)
    if (!MaySelect(ReadFileInfo(FileOfRow(row)), fState.Settings.OutputMp3)) FileListBox1->SetSelected(row, false);
}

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

void TForm1::Button2Click() {
  fPlayer->Close();
  MediaPlayer->DisableAll();
  std::vector<TFileItem> items;
  for (int row = 0; row < FileListBox1->count(); ++row)
    items.push_back({ToStdString(FileListBox1->item(row)->text()), FileListBox1->IsSelected(row)});
  fBatch->Button2Click(std::move(items), ToStdString(FileListBox1->Directory()));
}

void TForm1::SetProgressForm(TProgressForm* progressForm) {
  fProgressForm = progressForm;
  fBatchView->SetProgressForm(progressForm);
}

void TForm1::BatchEnded() {
  setEnabled(true);
  if (fState.Unattended()) {
    close();
    return;
  }
  DirectoryListBox1Change();
}

void TForm1::Button4Click() {
  {
    const QSignalBlocker quiet(FileListBox1);
    FileListBox1->selectAll();
  }
  FileListBox1Change();
}

void TForm1::PrefButtonClick() {
  fPrefForm->show();
  fPrefForm->raise();
}

void TForm1::AboutClick() {
  auto* box = new TAboutBox(this);
  box->exec();
}

void TForm1::FileListBox1Down() {
  ListBox->verticalScrollBar()->setValue(FileListBox1->verticalScrollBar()->value());
  ListBox->viewport()->update();
}
