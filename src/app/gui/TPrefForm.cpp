/*
 * Edits the program's settings in a small non-modal dialog and also carries out the program's
 * start. A control writes its field of the shared settings the moment it changes, so OK has merely
 * to check and save them, while Cancel has to load them again. ShowSettings goes the other way,
 * from settings to controls, and runs after each load. FormCreate loads the start-up settings,
 * shows them and, on an unattended start, goes on through the main window's button handlers
 * without waiting for the user.
 */
#include "app/gui/TPrefForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPoint>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/core/AppErrors.h"
#include "app/core/Batch.h"
#include "app/core/DestinationFolder.h"
#include "app/core/TargetFormatText.h"
#include "app/core/Processors.h"
#include "app/core/StartUp.h"
#include "app/cli/ExitStatus.h"
#include "codecs/Mp3Frames.h"
#include "app/gui/Messages.h"
#include "app/gui/TAppState.h"
#include "app/gui/TFileListBox.h"
#include "app/gui/TForm1.h"
#include "app/gui/THelpForm.h"
#include "app/gui/TextBridge.h"
#include "app/gui/WindowLook.h"

namespace ondrix::gui {

namespace {

const char* const kStereoRefused = "Avaiable frequency value in stereo mode are 48000, 44100 or 32000 Hz";

}  // namespace

// The state is held by reference and must outlive the dialog. The main window is both the Qt
// parent, which deletes the dialog with its other children, and the object whose lists and format
// display are refreshed from here.
TPrefForm::TPrefForm(TAppState& state, TForm1& form1)
    : QDialog(&form1, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      fState(state),
      fForm1(form1) {
  setObjectName("PrefForm");
  setWindowTitle("Preferences");
  SetFixedClientArea(this, 311, 271);
  setModal(false);

  GroupBox1 = Place(new QGroupBox("MPEG Layer 3 Format : ", this), "GroupBox1", QRect(8, 8, 295, 101));
  // The bit rate label sits on the group box's title line, so its left edge follows the measured
  // title: a title 130 pixels wide puts it at 146.
  const int captionWidth = GroupBox1->fontMetrics().horizontalAdvance(GroupBox1->title());
  KbsLabel = Place(new QLabel(GroupBox1), "KbsLabel", QRect(captionWidth + 16, 0, 80, 14));
  FreqBox = Place(new QComboBox(GroupBox1), "FreqBox", QRect(12, 24, 89, 22));
  // The row number itself is stored as settings.Frequency, so the order is part of the saved
  // value: 0 is 48000 Hz, 1 is 44100 Hz and 8 is 8000 Hz. Reordering the rows would change the
  // meaning of existing settings.
  FreqBox->addItems({"48000 Hz", "44100 Hz", "32000 Hz", "24000 Hz", "22050 Hz", "16000 Hz", "12000 Hz",
                     "11025 Hz", " 8000 Hz"});
  FreqBox->setMaxVisibleItems(9);
  FreqBox->setEditable(false);
  StereoCheck = Place(new QCheckBox("&Stereo", GroupBox1), "StereoCheck", QRect(120, 26, 73, 17));
  QuickCheck = Place(new QCheckBox("&Quick", GroupBox1), "QuickCheck", QRect(204, 26, 73, 17));
  Label1 = Place(new QLabel("Output Format :", GroupBox1), "Label1", QRect(12, 56, 120, 14));
  WAVCheck = Place(new QCheckBox("&WAV Mpeg Layer3 Format", GroupBox1), "WAVCheck", QRect(12, 74, 165, 17));
  MP3Check = Place(new QCheckBox("&MP3 Format", GroupBox1), "MP3Check", QRect(184, 74, 101, 17));
  BitRateBox = Place(new QComboBox(GroupBox1), "BitRateBox", QRect(184, 50, 101, 22));
  BitRateBox->setEditable(false);
  BitRateBox->setToolTip("The bit rate: Automatic, a constant bit rate, or a variable one (VBR 0 best, 9 smallest)");

  DelCheck = Place(new QCheckBox("&Delete after Compress", this), "DelCheck", QRect(16, 114, 165, 17));
  // Ondrix's own: the deleted sources go to the desktop's trash instead.
  TrashCheck = Place(new QCheckBox("to the Tr&ash", this), "TrashCheck", QRect(190, 114, 105, 17));
  SkipCheck = Place(new QCheckBox("S&kip existing", this), "SkipCheck", QRect(200, 138, 103, 17),
                    "Leave a file whose every output already exists complete");
  FilesLabel = Place(new QLabel("Files at once", this), "FilesLabel", QRect(16, 140, 80, 14));
  FilesBox = Place(new QComboBox(this), "FilesBox", QRect(100, 136, 89, 22));
  FilesBox->setEditable(false);
  FilesBox->addItem("Automatic");
  for (int count = 1; count <= app::ProcessorCount(); ++count) FilesBox->addItem(QString::number(count));
  SampleCheck = Place(new QCheckBox("Make Sample &too", this), "SampleCheck", QRect(16, 166, 117, 17));
  SampleCheck->setEnabled(false);
  SampleLabel1 = Place(new QLabel("Start", this), "SampleLabel1", QRect(138, 168, 28, 14));
  StartEdit = Place(new QLineEdit(this), "StartEdit", QRect(166, 164, 45, 21));
  SampleLabel2 = Place(new QLabel("End", this), "SampleLabel2", QRect(222, 168, 22, 14));
  EndEdit = Place(new QLineEdit(this), "EndEdit", QRect(246, 164, 45, 21));
  DestCheck = Place(new QCheckBox("Same Destination D&ir", this), "DestCheck", QRect(16, 190, 165, 17));
  DestEdit = Place(new QLineEdit(this), "DestEdit", QRect(16, 210, 206, 21));
  BrowseButton = Place(new QPushButton("&Browse...", this), "BrowseButton", QRect(228, 209, 75, 23),
                       "Choose the destination folder");
  // Push buttons in a dialog are auto-default, which lets the focused one take the Enter key.
  // Switching that off here and for Cancel and Defaut leaves Enter to OK.
  BrowseButton->setAutoDefault(false);

  OK = Place(new QPushButton("&OK", this), "OK", QRect(16, 238, 75, 25));
  Cancel = Place(new QPushButton("&Cancel", this), "Cancel", QRect(100, 238, 75, 25));
  Defaut = Place(new QPushButton("&Restore Default", this), "Defaut", QRect(206, 242, 97, 21));
  OK->setDefault(true);  // Enter presses OK, from the text fields too
  Cancel->setAutoDefault(false);
  Defaut->setAutoDefault(false);

  BindControls();
  ShowSettings();
  InstallHelpKey(this, kHelpContext);
}

void TPrefForm::BindControls() {
  // The handlers below capture this reference and not a copy. It stays valid when a whole new
  // Settings value is assigned, because the object inside fState is overwritten in place.
  app::Settings& settings = fState.settings;
  connect(FreqBox, &QComboBox::currentIndexChanged, this, [this, &settings](int index) {
    // Stored first, because ListBitRates reads the frequency from the settings to decide which
    // rates to offer, and CalculeKb must then see both the new frequency and the rate that
    // survived.
    settings.Frequency = index;
    ListBitRates();
    CalculeKb();
  });
  connect(BitRateBox, &QComboBox::currentIndexChanged, this, [this, &settings](int index) {
    // A list without a current row reports -1, and there is no choice to read from it.
    if (index < 0) return;
    const QPoint choice = BitRateBox->itemData(index).toPoint();
    settings.BitRate = choice.x();
    settings.VbrQuality = choice.y();
    CalculeKb();
  });
  connect(StereoCheck, &QCheckBox::toggled, this, [this, &settings](bool on) {
    settings.Stereo = on;
    CalculeKb();
  });
  connect(QuickCheck, &QCheckBox::toggled, this, [&settings](bool on) { settings.Quick = on; });
  connect(WAVCheck, &QCheckBox::toggled, this, [&settings](bool on) { settings.OutputWav = on; });
  connect(MP3Check, &QCheckBox::toggled, this, [&settings](bool on) { settings.OutputMp3 = on; });
  connect(DelCheck, &QCheckBox::toggled, this, [this, &settings](bool on) {
    settings.DeleteAfterCompress = on;
    // The trash choice depends on deletion, so its box is merely greyed out: MoveToTrash keeps its
    // value and applies again once deletion is switched back on.
    TrashCheck->setEnabled(on);
  });
  connect(TrashCheck, &QCheckBox::toggled, this, [&settings](bool on) { settings.MoveToTrash = on; });
  // Row 0 is Automatic, row n n files at once.
  connect(FilesBox, &QComboBox::currentIndexChanged, this, [&settings](int index) {
    if (index >= 0) settings.FilesAtOnce = index;
  });
  connect(SkipCheck, &QCheckBox::toggled, this, [&settings](bool on) { settings.SkipExisting = on; });
  connect(SampleCheck, &QCheckBox::toggled, this, [this, &settings](bool on) {
    settings.Sample = on;
    SampleCheckClick();
  });
  connect(StartEdit, &QLineEdit::textChanged, this,
          [&settings](const QString& text) { settings.StartSample = ToStdString(text); });
  connect(EndEdit, &QLineEdit::textChanged, this,
          [&settings](const QString& text) { settings.EndSapmple = ToStdString(text); });
  connect(DestCheck, &QCheckBox::toggled, this, [this, &settings](bool on) {
    settings.SameDestinationDir = on;
    DestCheckClick();
  });
  connect(DestEdit, &QLineEdit::textChanged, this,
          [&settings](const QString& text) { settings.OutDir = ToStdString(text); });
  connect(OK, &QPushButton::clicked, this, &TPrefForm::OKClick);
  connect(Cancel, &QPushButton::clicked, this, &TPrefForm::CancelClick);
  connect(Defaut, &QPushButton::clicked, this, &TPrefForm::DefautClick);
  connect(BrowseButton, &QPushButton::clicked, this, &TPrefForm::BrowseClick);
}

// Rebuilds the bit rate list for the current frequency: Automatic first, then the constant rates
// allowed there, then the VBR qualities. The earlier choice is kept if it is still in the list,
// otherwise the settings fall back to Automatic.
void TPrefForm::ListBitRates() {
  app::Settings& settings = fState.settings;
  // Each item holds its choice as (BitRate, VbrQuality).
  std::vector<QPoint> choices = {QPoint(0, -1)};
  for (const int rate : app::AllowedBitRates(settings.Frequency)) choices.emplace_back(rate, -1);
  for (int quality = codecs::kBestVbrQuality; quality <= codecs::kSmallestVbrQuality; ++quality) choices.emplace_back(0, quality);
  // A VBR quality in effect outranks a stored constant rate: quality 4 looks for the pair (0, 4)
  // whatever BitRate says, while 128 kbit/s without VBR looks for (128, -1).
  const QPoint wanted(app::EffectiveVbrQuality(settings) >= 0 ? 0 : settings.BitRate, app::EffectiveVbrQuality(settings));
  {
    // Without the blocker, the first item added to the empty list would become current and its
    // handler would write Automatic into the settings while the list is still being built.
    const QSignalBlocker blocker(BitRateBox);
    BitRateBox->clear();
    for (const QPoint& choice : choices) {
      const QString text = choice.y() >= 0 ? QString("VBR %1").arg(choice.y())
                           : choice.x() > 0 ? QString("%1 kbit/s").arg(choice.x())
                                            : QString("Automatic");
      BitRateBox->addItem(text, choice);
    }
  }
  const auto found = std::find(choices.begin(), choices.end(), wanted);
  const int index = found == choices.end() ? 0 : static_cast<int>(found - choices.begin());
  BitRateBox->setCurrentIndex(index);
  // Stored here as well as in the handler, because filling leaves row 0 current and selecting row
  // 0 again sends no signal. If the wanted rate is 320 and the new frequency does not allow it,
  // the search fails, index is 0 and the settings become 0 and -1, which is Automatic.
  settings.BitRate = choices[static_cast<std::size_t>(index)].x();
  settings.VbrQuality = choices[static_cast<std::size_t>(index)].y();
}

void TPrefForm::ShowSettings() {
  // Copied first: each control writes its own field back as it changes.
  const app::Settings shown = fState.settings;
  // A frequency outside the list selects no row. The handler then writes -1 into the settings,
  // which the assignment further down puts right.
  FreqBox->setCurrentIndex(shown.Frequency >= 0 && shown.Frequency < FreqBox->count() ? shown.Frequency : -1);
  StereoCheck->setChecked(shown.Stereo);
  QuickCheck->setChecked(shown.Quick);
  WAVCheck->setChecked(shown.OutputWav);
  MP3Check->setChecked(shown.OutputMp3);
  DelCheck->setChecked(shown.DeleteAfterCompress);
  TrashCheck->setChecked(shown.MoveToTrash);
  TrashCheck->setEnabled(shown.DeleteAfterCompress);
  // A count above this machine's processors, from a file written elsewhere, gets a row of its own.
  for (int count = FilesBox->count(); count <= shown.FilesAtOnce; ++count) FilesBox->addItem(QString::number(count));
  // With 4 processors the list had rows 0 to 4; a stored count of 8 has just added 5 to 8, so the
  // row number still equals the count. A negative count is shown as Automatic.
  FilesBox->setCurrentIndex(std::max(shown.FilesAtOnce, 0));
  SkipCheck->setChecked(shown.SkipExisting);
  SampleCheck->setChecked(shown.Sample);
  StartEdit->setText(ToQString(shown.StartSample));
  EndEdit->setText(ToQString(shown.EndSapmple));
  DestCheck->setChecked(shown.SameDestinationDir);
  DestEdit->setText(ToQString(shown.OutDir));
  // The handlers that ran above may have written back something other than what was loaded, such
  // as -1 for an unlisted frequency. The copy restores the loaded values, and the calls below then
  // bring the dependent lists, labels and enabled states into line with them.
  fState.settings = shown;
  ListBitRates();
  SampleCheckClick();
  DestCheckClick();
  CalculeKb();
}

void TPrefForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centring happens on the first showing; after that the dialog reappears where the user left it.
  if (!fPlaced) {
    CentreOnScreenOf(this, &fForm1);
    fPlaced = true;
  }
}

// Returns true when the start went through, and false when loading failed or an unattended start
// found no file to work on. Both loading and the shown settings come before the unattended part,
// which relies on the folder, mask and options read here.
bool TPrefForm::FormCreate() {
  try {
    if (fState.Unattended()) fForm1.ReduceForUnattendedStart();
    fState.Options = app::StartUpSettings(fState.settings, fState.commandLine, fState.IniFileName,
                                     [this](const std::string& folder) { fForm1.MoveFolder(folder); });
    if (!fState.Options.ExtraNames.empty()) fForm1.AddNamesToFileList(fState.Options.ExtraNames);
    ShowSettings();
    fForm1.AfficheProp();
  } catch (const std::exception& error) {
    // Loading may have stopped halfway, so the controls are set to whatever the settings now hold
    // before the error is reported.
    ShowSettings();
    // An unattended start that cannot read its command line (a folder that
    // cannot be entered, a bad number) has nothing to show: it ends.
    if (fState.Unattended())
      fForm1.EndUnattendedStart(QString::fromUtf8(error.what()), cli::ExitBadStart);
    else
      ShowRunTimeError(&fForm1, error.what());
    return false;
  }
  if (fState.Unattended()) {
    fForm1.show();
    fForm1.Button4Click();
    // With /recursive the subfolders may hold what the source folder does not.
    if (fForm1.FileListBox1->count() == 0 && !fState.Options.Recursive) {
      fForm1.EndUnattendedStart(QString("No file matches %1 in %2")
                                    .arg(ToQString(fState.commandLine.FileMask), ToQString(fState.settings.InDir)),
                                cli::ExitBadStart);
      return false;
    }
    fForm1.Button2Click();
  }
  return true;
}

// Must follow each change of frequency, bit rate or stereo, because OKClick judges the combination
// by this label's text and not by the settings themselves.
void TPrefForm::CalculeKb() {
  KbsLabel->setText(ToQString(app::NominalBitRateText(fState.settings)));
}

void TPrefForm::DestCheckClick() {
  DestEdit->setEnabled(!fState.settings.SameDestinationDir);
  BrowseButton->setEnabled(!fState.settings.SameDestinationDir);
}

void TPrefForm::BrowseClick() {
  QFileDialog chooser(this, "Destination folder", DestEdit->text());
  chooser.setObjectName("DestinationChooser");
  chooser.setFileMode(QFileDialog::Directory);
  chooser.setOption(QFileDialog::ShowDirsOnly);
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
  DestEdit->setText(chooser.selectedFiles().constFirst());
}

// Qt calls this for Escape and for the window's close button. Both must count as Cancel, since
// simply hiding the dialog would leave the edits in the shared settings. Once hidden there is
// nothing left to cancel.
void TPrefForm::reject() {
  if (isVisible()) CancelClick();
}

void TPrefForm::SampleCheckClick() {
  const bool on = fState.settings.Sample;
  for (QWidget* control : {static_cast<QWidget*>(SampleLabel1), static_cast<QWidget*>(StartEdit),
                           static_cast<QWidget*>(SampleLabel2), static_cast<QWidget*>(EndEdit)})
    control->setEnabled(on);
}

// The checks run in order and the first that fails keeps the dialog open with the edits in place.
// A failed save does too, and skips the refresh of the main window. On success the dialog hides
// before the file list handler runs.
void TPrefForm::OKClick() {
  const app::Settings& settings = fState.settings;
  if (!settings.OutputWav && !settings.OutputMp3) {
    ShowErrorBox(this, app::NoOutputText);
  } else if (KbsLabel->text() == "Not Valid") {
    ShowErrorBox(this, kStereoRefused);
  } else if (!OfferDestinationFolder()) {
    // The dialog stays open with the settings as edited.
  } else {
    try {
      app::SaveFichierIni(settings, fState.IniFileName);
    } catch (const app::EInOutError& error) {
      ShowRunTimeError(this, error.what());
      return;
    }
    hide();
    fForm1.FileListBox1Change();
  }
  fForm1.AfficheProp();
}

// Returns true when the destination can be used: no separate folder is wanted, none is named, it
// exists, or it was created after the user agreed. Declining or a failed creation returns false,
// which keeps OKClick from saving.
bool TPrefForm::OfferDestinationFolder() {
  const app::Settings& settings = fState.settings;
  if (settings.SameDestinationDir || settings.OutDir.empty()) return true;
  std::error_code error;
  // With the error_code argument a path that cannot be examined yields false instead of an
  // exception, so it leads to the question below like a missing folder.
  if (std::filesystem::is_directory(settings.OutDir, error)) return true;
  const QString folder = ToQString(settings.OutDir);
  if (QMessageBox::question(this, "Preferences",
                            "The destination folder " + folder + " does not exist. Create it ?",
                            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
    return false;
  }
  std::string why;
  if (!app::CreateFolderWithParents(settings.OutDir, nullptr, &why)) {
    ShowRunTimeError(this, why.c_str());
    return false;
  }
  return true;
}

// The edits are already in the shared settings, so they are replaced by loading the ini file's
// values again. ShowSettings runs on failure as well, to keep the controls in step with whatever
// was loaded.
void TPrefForm::CancelClick() {
  hide();
  try {
    app::LectureIni(fState.settings, false, fState.commandLine, fState.IniFileName,
               [this](const std::string& folder) { fForm1.MoveFolder(folder); });
    ShowSettings();
    app::SaveFichierIni(fState.settings, fState.IniFileName);
  } catch (const std::exception& error) {
    ShowSettings();
    ShowRunTimeError(&fForm1, error.what());
    return;
  }
  fForm1.AfficheProp();
}

void TPrefForm::DefautClick() {
  app::InitFichierIni(fState.settings, true, fState.IniFileName);
  // The dialog stays open on the new values, which take effect at once because the settings are
  // shared.
  ShowSettings();
}

}  // namespace ondrix::gui
