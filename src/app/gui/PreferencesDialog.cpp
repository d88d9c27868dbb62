// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/PreferencesDialog.h"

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
#include "app/core/ExitStatus.h"
#include "app/core/Processors.h"
#include "app/core/StartUp.h"
#include "app/core/TargetFormatText.h"
#include "app/gui/FileListBox.h"
#include "app/gui/MainWindow.h"
#include "app/gui/ManualWindow.h"
#include "app/gui/Messages.h"
#include "app/gui/RunState.h"
#include "app/gui/TextBridge.h"
#include "app/gui/WindowLook.h"
#include "codecs/Mp3Frames.h"

namespace ondrix::gui {

namespace {

// Keeps the dialog's controls and the live settings in step in both directions. A control's signal
// writes its field through the handlers of BindControls, and ShowSettings carries the settings
// back into the controls. The sample rate decides which bit rates can be chosen, so a new rate
// rebuilds that list and may change the bit rate as well. AcceptSettings runs its checks one after
// another and saves when they all pass, while DiscardChanges loads the settings again and shows
// them. The constructor has to create the controls before it binds them.
const char* const kStereoRefused = "Avaiable frequency value in stereo mode are 48000, 44100 or 32000 Hz";

}  // namespace

PreferencesDialog::PreferencesDialog(RunState& state, MainWindow& mainWindow)
    : QDialog(&mainWindow, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      fState(state),
      fMainWindow(mainWindow) {
  setObjectName("PrefForm");
  setWindowTitle("Preferences");
  SetFixedClientArea(this, 311, 271);
  setModal(false);

  FormatBox = Place(new QGroupBox("MPEG Layer 3 Format : ", this), "GroupBox1", QRect(8, 8, 295, 101));
  // The bit rate label sits on the frame's title line, 16 pixels after the measured title: a title
  // 130 pixels wide puts it at x 146.
  const int captionWidth = FormatBox->fontMetrics().horizontalAdvance(FormatBox->title());
  BitRateLabel = Place(new QLabel(FormatBox), "KbsLabel", QRect(captionWidth + 16, 0, 80, 14));
  SampleRateBox = Place(new QComboBox(FormatBox), "FreqBox", QRect(12, 24, 89, 22));
  // The row number is what RateIndex stores, so the order of these texts is part of the settings'
  // meaning: row 1 is 44100 Hz.
  SampleRateBox->addItems(
      {"48000 Hz", "44100 Hz", "32000 Hz", "24000 Hz", "22050 Hz", "16000 Hz", "12000 Hz", "11025 Hz", " 8000 Hz"});
  SampleRateBox->setMaxVisibleItems(9);
  SampleRateBox->setEditable(false);
  StereoCheck = Place(new QCheckBox("&Stereo", FormatBox), "StereoCheck", QRect(120, 26, 73, 17));
  QuickCheck = Place(new QCheckBox("&Quick", FormatBox), "QuickCheck", QRect(204, 26, 73, 17));
  OutputFormatCaption = Place(new QLabel("Output Format :", FormatBox), "Label1", QRect(12, 56, 120, 14));
  WaveOutputCheck = Place(new QCheckBox("&WAV Mpeg Layer3 Format", FormatBox), "WAVCheck", QRect(12, 74, 165, 17));
  Mp3OutputCheck = Place(new QCheckBox("&MP3 Format", FormatBox), "MP3Check", QRect(184, 74, 101, 17));
  BitRateBox = Place(new QComboBox(FormatBox), "BitRateBox", QRect(184, 50, 101, 22));
  BitRateBox->setEditable(false);
  BitRateBox->setToolTip("The bit rate: Automatic, a constant bit rate, or a variable one (VBR 0 best, 9 smallest)");

  DeleteCheck = Place(new QCheckBox("&Delete after Compress", this), "DelCheck", QRect(16, 114, 165, 17));
  // Ondrix's own: the deleted sources go to the desktop's trash instead.
  TrashCheck = Place(new QCheckBox("to the Tr&ash", this), "TrashCheck", QRect(190, 114, 105, 17));
  SkipCheck = Place(new QCheckBox("S&kip existing", this), "SkipCheck", QRect(200, 138, 103, 17),
                    "Leave a file whose every output already exists complete");
  FilesAtOnceCaption = Place(new QLabel("Files at once", this), "FilesLabel", QRect(16, 140, 80, 14));
  FilesAtOnceBox = Place(new QComboBox(this), "FilesBox", QRect(100, 136, 89, 22));
  FilesAtOnceBox->setEditable(false);
  FilesAtOnceBox->addItem("Automatic");
  // Row and count agree because Automatic took row 0: with 4 processors the rows run from 0 to 4.
  for (int count = 1; count <= app::ProcessorCount(); ++count) FilesAtOnceBox->addItem(QString::number(count));
  ExcerptCheck = Place(new QCheckBox("Make Sample &too", this), "SampleCheck", QRect(16, 166, 117, 17));
  ExcerptCheck->setEnabled(false);
  ExcerptStartCaption = Place(new QLabel("Start", this), "SampleLabel1", QRect(138, 168, 28, 14));
  ExcerptStartEdit = Place(new QLineEdit(this), "StartEdit", QRect(166, 164, 45, 21));
  ExcerptEndCaption = Place(new QLabel("End", this), "SampleLabel2", QRect(222, 168, 22, 14));
  ExcerptEndEdit = Place(new QLineEdit(this), "EndEdit", QRect(246, 164, 45, 21));
  SameFolderCheck = Place(new QCheckBox("Same Destination D&ir", this), "DestCheck", QRect(16, 190, 165, 17));
  WholeFilesCheck = Place(new QCheckBox("Whole fi&les", this), "WholeFilesCheck", QRect(200, 190, 103, 17),
                          "Encode each file on one processor, byte for byte as one encoder would; "
                          "otherwise a long file is split over the processors no other file needs");
  DestinationEdit = Place(new QLineEdit(this), "DestEdit", QRect(16, 210, 206, 21));
  BrowseButton = Place(new QPushButton("&Browse...", this), "BrowseButton", QRect(228, 209, 75, 23),
                       "Choose the destination folder");
  // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus would
  // take Enter away from OK.
  BrowseButton->setAutoDefault(false);

  OkButton = Place(new QPushButton("&OK", this), "OK", QRect(16, 238, 75, 25));
  CancelButton = Place(new QPushButton("&Cancel", this), "Cancel", QRect(100, 238, 75, 25));
  DefaultsButton = Place(new QPushButton("&Restore Default", this), "Defaut", QRect(206, 242, 97, 21));
  OkButton->setDefault(true);  // Enter presses OK, from the text fields too
  CancelButton->setAutoDefault(false);
  DefaultsButton->setAutoDefault(false);

  // Bound only after the boxes are filled: the first item added to an empty box selects row 0, and
  // a handler would have stored that over the user's settings.
  BindControls();
  ShowSettings();
  InstallHelpKey(this, kHelpContext);
}

// The handlers keep a reference to fState.settings, so code that loads other settings must assign
// into that object and not replace it. RunState has to outlive the dialog's use of these handlers.
void PreferencesDialog::BindControls() {
  app::Settings& settings = fState.settings;
  connect(SampleRateBox, &QComboBox::currentIndexChanged, this, [this, &settings](int index) {
    // RateIndex is stored first because ListBitRates reads it to find the allowed rates, and the
    // label comes last because the list may have changed the bit rate.
    settings.RateIndex = index;
    ListBitRates();
    ShowNominalBitRate();
  });
  connect(BitRateBox, &QComboBox::currentIndexChanged, this, [this, &settings](int index) {
    // An index of -1 means that no row is selected, so there is no choice to store.
    if (index < 0) return;
    const QPoint choice = BitRateBox->itemData(index).toPoint();
    // Both fields are written together, so a constant and a variable rate cannot both stay set:
    // (128, -1) is 128 kbit/s, (0, 4) is VBR 4 and (0, -1) is Automatic.
    settings.BitRate = choice.x();
    settings.VbrQuality = choice.y();
    ShowNominalBitRate();
  });
  connect(StereoCheck, &QCheckBox::toggled, this, [this, &settings](bool on) {
    settings.Stereo = on;
    ShowNominalBitRate();
  });
  connect(QuickCheck, &QCheckBox::toggled, this, [&settings](bool on) { settings.Quick = on; });
  connect(WaveOutputCheck, &QCheckBox::toggled, this, [&settings](bool on) { settings.OutputWav = on; });
  connect(Mp3OutputCheck, &QCheckBox::toggled, this, [&settings](bool on) { settings.OutputMp3 = on; });
  connect(DeleteCheck, &QCheckBox::toggled, this, [this, &settings](bool on) {
    settings.DeleteAfterCompress = on;
    TrashCheck->setEnabled(on);
  });
  connect(TrashCheck, &QCheckBox::toggled, this, [&settings](bool on) { settings.MoveToTrash = on; });
  // Row 0 is Automatic, row n n files at once.
  connect(FilesAtOnceBox, &QComboBox::currentIndexChanged, this, [&settings](int index) {
    if (index >= 0) settings.FilesAtOnce = index;
  });
  connect(SkipCheck, &QCheckBox::toggled, this, [&settings](bool on) { settings.SkipExisting = on; });
  connect(WholeFilesCheck, &QCheckBox::toggled, this, [&settings](bool on) { settings.WholeFiles = on; });
  connect(ExcerptCheck, &QCheckBox::toggled, this, [this, &settings](bool on) {
    settings.MakeExcerpt = on;
    ExcerptChoiceChanged();
  });
  connect(ExcerptStartEdit, &QLineEdit::textChanged, this,
          [&settings](const QString& text) { settings.ExcerptStart = ToStdString(text); });
  connect(ExcerptEndEdit, &QLineEdit::textChanged, this,
          [&settings](const QString& text) { settings.ExcerptEnd = ToStdString(text); });
  connect(SameFolderCheck, &QCheckBox::toggled, this, [this, &settings](bool on) {
    settings.OutputsBesideSources = on;
    DestinationChoiceChanged();
  });
  connect(DestinationEdit, &QLineEdit::textChanged, this,
          [&settings](const QString& text) { settings.OutputFolder = ToStdString(text); });
  connect(OkButton, &QPushButton::clicked, this, &PreferencesDialog::AcceptSettings);
  connect(CancelButton, &QPushButton::clicked, this, &PreferencesDialog::DiscardChanges);
  connect(DefaultsButton, &QPushButton::clicked, this, &PreferencesDialog::RestoreDefaults);
  connect(BrowseButton, &QPushButton::clicked, this, &PreferencesDialog::BrowseDestination);
}

void PreferencesDialog::ListBitRates() {
  app::Settings& settings = fState.settings;
  // Each item holds its choice as (BitRate, VbrQuality).
  std::vector<QPoint> choices = {QPoint(0, -1)};
  // A quality of -1 marks the constant rates, since 0 is itself a valid VBR quality.
  for (const int rate : app::AllowedBitRates(settings.RateIndex)) choices.emplace_back(rate, -1);
  for (int quality = codecs::kBestVbrQuality; quality <= codecs::kSmallestVbrQuality; ++quality)
    choices.emplace_back(0, quality);
  // A VBR quality in effect outranks BitRate: with quality 4 the search is for (0, 4), whatever
  // BitRate holds. It is worked out before the list is rebuilt.
  const QPoint wanted(app::EffectiveVbrQuality(settings) >= 0 ? 0 : settings.BitRate,
                      app::EffectiveVbrQuality(settings));
  {
    // clear() reports row -1 and the first addItem selects row 0. Unblocked, that would pass
    // through the settings as if the user had picked Automatic.
    const QSignalBlocker blocker(BitRateBox);
    BitRateBox->clear();
    for (const QPoint& choice : choices) {
      const QString text = choice.y() >= 0  ? QString("VBR %1").arg(choice.y())
                           : choice.x() > 0 ? QString("%1 kbit/s").arg(choice.x())
                                            : QString("Automatic");
      BitRateBox->addItem(text, choice);
    }
  }
  const auto found = std::find(choices.begin(), choices.end(), wanted);
  // A choice that the new sample rate does not allow falls back to row 0, which is Automatic
  // because that pair was put into choices first.
  const int index = found == choices.end() ? 0 : static_cast<int>(found - choices.begin());
  BitRateBox->setCurrentIndex(index);
  // Written here as well as by the handler: after the refill row 0 is already current, so
  // selecting it again sends no signal and a choice no longer allowed would stay in the settings.
  settings.BitRate = choices[static_cast<std::size_t>(index)].x();
  settings.VbrQuality = choices[static_cast<std::size_t>(index)].y();
}

void PreferencesDialog::ShowSettings() {
  // Copied first: each control writes its own field back as it changes.
  const app::Settings shown = fState.settings;
  // A rate index outside the list leaves the box without a selection instead of showing a wrong
  // rate.
  SampleRateBox->setCurrentIndex(shown.RateIndex >= 0 && shown.RateIndex < SampleRateBox->count() ? shown.RateIndex
                                                                                                  : -1);
  StereoCheck->setChecked(shown.Stereo);
  QuickCheck->setChecked(shown.Quick);
  WaveOutputCheck->setChecked(shown.OutputWav);
  Mp3OutputCheck->setChecked(shown.OutputMp3);
  DeleteCheck->setChecked(shown.DeleteAfterCompress);
  TrashCheck->setChecked(shown.MoveToTrash);
  TrashCheck->setEnabled(shown.DeleteAfterCompress);
  // A count above this machine's processors, from a file written elsewhere, gets a row of its own.
  for (int count = FilesAtOnceBox->count(); count <= shown.FilesAtOnce; ++count)
    FilesAtOnceBox->addItem(QString::number(count));
  // The row exists by now: with 4 processors a stored count of 6 has just added rows 5 and 6. A
  // negative count is shown as Automatic.
  FilesAtOnceBox->setCurrentIndex(std::max(shown.FilesAtOnce, 0));
  SkipCheck->setChecked(shown.SkipExisting);
  WholeFilesCheck->setChecked(shown.WholeFiles);
  ExcerptCheck->setChecked(shown.MakeExcerpt);
  ExcerptStartEdit->setText(ToQString(shown.ExcerptStart));
  ExcerptEndEdit->setText(ToQString(shown.ExcerptEnd));
  SameFolderCheck->setChecked(shown.OutputsBesideSources);
  DestinationEdit->setText(ToQString(shown.OutputFolder));
  // Undoes what the handlers wrote on the way. A stored rate index of 12, for example, has no row,
  // so the box went to -1 and its handler may have stored that.
  fState.settings = shown;
  // Called directly because a control already at its value sends no signal, which would leave the
  // list, the greyed fields and the label as they were. It follows the assignment because it reads
  // the settings and may correct the bit rate.
  ListBitRates();
  ExcerptChoiceChanged();
  DestinationChoiceChanged();
  ShowNominalBitRate();
}

void PreferencesDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred at the first showing only, so a place the user has moved the dialog to is kept when it
  // is hidden and shown again.
  if (!fPlaced) {
    CentreOnScreenOf(this, &fMainWindow);
    fPlaced = true;
  }
}

void PreferencesDialog::ShowNominalBitRate() {
  BitRateLabel->setText(ToQString(app::NominalBitRateText(fState.settings)));
}

// Greys the folder field and its button but leaves the text and OutputFolder alone, so the folder
// is back when the user unticks the box.
void PreferencesDialog::DestinationChoiceChanged() {
  DestinationEdit->setEnabled(!fState.settings.OutputsBesideSources);
  BrowseButton->setEnabled(!fState.settings.OutputsBesideSources);
}

void PreferencesDialog::BrowseDestination() {
  QFileDialog chooser(this, "Destination folder", DestinationEdit->text());
  chooser.setObjectName("DestinationChooser");
  chooser.setFileMode(QFileDialog::Directory);
  chooser.setOption(QFileDialog::ShowDirsOnly);
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
  // Setting the text is enough: the field's textChanged handler stores it in OutputFolder.
  DestinationEdit->setText(chooser.selectedFiles().constFirst());
}

void PreferencesDialog::reject() {
  // While the dialog is hidden this does nothing, since DiscardChanges would load the file over
  // the live settings. QDialog::reject is not called, so the rejected signal is not sent.
  if (isVisible()) DiscardChanges();
}

void PreferencesDialog::ExcerptChoiceChanged() {
  const bool on = fState.settings.MakeExcerpt;
  // The casts give the braced list one element type, which cannot be deduced from a mix of QLabel
  // and QLineEdit pointers.
  for (QWidget* control : {static_cast<QWidget*>(ExcerptStartCaption), static_cast<QWidget*>(ExcerptStartEdit),
                           static_cast<QWidget*>(ExcerptEndCaption), static_cast<QWidget*>(ExcerptEndEdit)})
    control->setEnabled(on);
}

void PreferencesDialog::AcceptSettings() {
  const app::Settings& settings = fState.settings;
  // The first check that fails shows its message and ends the chain, so the folder is offered only
  // when the format is accepted. The stereo check reads the label's text, so it depends on
  // ShowNominalBitRate having run after each change of rate, bit rate or stereo.
  if (!settings.OutputWav && !settings.OutputMp3) {
    ShowErrorBox(this, app::NoOutputText);
  } else if (BitRateLabel->text() == "Not Valid") {
    ShowErrorBox(this, kStereoRefused);
  } else if (!OfferDestinationFolder()) {
    // The dialog stays open with the settings as edited.
  } else {
    try {
      // Saved before hiding, so that a failed write leaves the dialog open with the edited
      // settings for another try.
      app::SaveSettingsFile(settings, fState.SettingsFileName);
    } catch (const app::InOutError& error) {
      ShowRunTimeError(this, error.what());
      return;
    }
    hide();
    fMainWindow.FileSelectionChanged();
  }
  // Reached after a refusal too, because the edits are already live in the settings. Only a failed
  // save skips it.
  fMainWindow.ShowTargetFormat();
}

bool PreferencesDialog::OfferDestinationFolder() {
  const app::Settings& settings = fState.settings;
  // With outputs beside their sources, or with no folder named, there is nothing to create.
  if (settings.OutputsBesideSources || settings.OutputFolder.empty()) return true;
  std::error_code error;
  // This overload reports through error instead of throwing. A path that is a file or cannot be
  // examined also counts as no directory and leads to the question.
  if (std::filesystem::is_directory(settings.OutputFolder, error)) return true;
  const QString folder = ToQString(settings.OutputFolder);
  if (AskQuestion(this, "Preferences", "The destination folder " + folder + " does not exist. Create it ?") !=
      QMessageBox::Yes) {
    return false;
  }
  std::string why;
  if (!app::CreateFolderWithParents(settings.OutputFolder, nullptr, &why)) {
    ShowRunTimeError(this, why.c_str());
    return false;
  }
  return true;
}

void PreferencesDialog::DiscardChanges() {
  hide();
  try {
    app::LoadStartSettings(fState.settings, false, fState.commandLine, fState.SettingsFileName,
                           [this](const std::string& folder) { fMainWindow.MoveFolder(folder); });
    // Shown before saving because ListBitRates may turn a bit rate that is not allowed into
    // Automatic, and the file should hold the corrected choice.
    ShowSettings();
    app::SaveSettingsFile(fState.settings, fState.SettingsFileName);
  } catch (const std::exception& error) {
    // The load or the save may have failed, so the controls are set to whatever the settings hold
    // now.
    ShowSettings();
    // The main window is the parent here because this dialog is already hidden.
    ShowRunTimeError(&fMainWindow, error.what());
    return;
  }
  fMainWindow.ShowTargetFormat();
}

void PreferencesDialog::RestoreDefaults() {
  app::InitSettingsFile(fState.settings, true, fState.SettingsFileName);
  // The defaults were put into the settings directly and not through the controls, so the controls
  // have to be brought up to date.
  ShowSettings();
}

}  // namespace ondrix::gui
