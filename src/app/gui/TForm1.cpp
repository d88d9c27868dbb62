#include "app/gui/TForm1.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include "app/core/AppErrors.h"
#include "app/core/FormatText.h"
#include "app/core/SettingsFile.h"
#include "app/gui/Messages.h"
#include "app/gui/TAboutBox.h"
#include "app/gui/TAppState.h"
#include "app/gui/TDirectoryListBox.h"
#include "app/gui/TDriveComboBox.h"
#include "app/gui/TFileListBox.h"
#include "app/gui/THelpForm.h"
#include "app/gui/TMediaPlayer.h"
#include "app/gui/TPrefForm.h"
#include "app/gui/TextBridge.h"
#include "app/gui/WindowLook.h"

namespace {

template <typename Widget>
Widget* Place(Widget* widget, const char* name, QRect place, const char* hint = nullptr) {
  widget->setObjectName(name);
  widget->setGeometry(place);
  if (hint != nullptr) widget->setToolTip(hint);
  return widget;
}

}  // namespace

TForm1::TForm1(TAppState& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      fState(state) {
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
    FileListBox1->SetDirectory(folder);
  });
  fState.Settings.InDir = ToStdString(DirectoryListBox1->Directory());
  DriveComboBox1->ShowFolder(DirectoryListBox1->Directory());
  FileListBox1->SetDirectory(DirectoryListBox1->Directory());

  connect(FileListBox1->verticalScrollBar(), &QScrollBar::valueChanged, this, &TForm1::FileListBox1Down);
  connect(FileListBox1, &QListWidget::currentRowChanged, this, &TForm1::FileListBox1Down);
  connect(FileListBox1, &TFileListBox::NamesRead, this, &TForm1::FileListBox1Down);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(Button1, &QPushButton::clicked, this, &TForm1::AboutClick);
  connect(PrefButton, &QPushButton::clicked, this, &TForm1::PrefButtonClick);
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
  FileListBox1->SetMasks({ToQString(fState.CommandLine.FileMask)});
}

void TForm1::AddNamesToFileList(const std::vector<std::string>& names) {
  QStringList masks = FileListBox1->Masks();
  for (const std::string& name : names) masks << ToQString(name);
  FileListBox1->SetMasks(masks);
}

void TForm1::AfficheProp() {
  if (fPrefForm != nullptr) fPrefForm->CalculeKb();
  Label2->setText(ToQString(SummaryLine(fState.Settings)));
}

void TForm1::FileListBox1Change() { FileListBox1Down(); }

void TForm1::Button4Click() {
  FileListBox1->selectAll();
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
