// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The preferences dialog. It edits the live settings (all but SourceFolder and
// Priority): each change takes effect at once; OK (Enter, from any field too)
// checks the whole and writes the settings file, Cancel restores the settings
// from the file, and so does closing the dialog any other way (Escape, the
// title bar), so a refused choice never outlives the dialog. "Restore Default"
// puts back the defaults without writing; "Browse..." picks the destination
// folder. Shown without waiting; the main window stays usable. Borrows the
// run's state and the main window. User-interface thread only.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ondrix::gui {

struct RunState;
class MainWindow;

class PreferencesDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kHelpContext = 4;

  PreferencesDialog(RunState& state, MainWindow& mainWindow);

  void AcceptSettings();
  void DiscardChanges();
  void RestoreDefaults();
  // The nominal bit rate of the settings into BitRateLabel.
  void ShowNominalBitRate();
  void DestinationChoiceChanged();
  void ExcerptChoiceChanged();
  // Lets the user pick the destination folder, starting from the one named.
  void BrowseDestination();

  // Puts the settings into the controls (after the program changed them).
  void ShowSettings();

  QGroupBox* FormatBox;
  QLabel* BitRateLabel;
  QComboBox* SampleRateBox;
  QCheckBox* StereoCheck;
  QCheckBox* QuickCheck;
  QLabel* OutputFormatCaption;
  QCheckBox* WaveOutputCheck;
  QCheckBox* Mp3OutputCheck;
  // The bit rate: "Automatic" (the codec's suggestion), the constant bit
  // rates the chosen sample rate allows, and "VBR 0" to "VBR 9".
  QComboBox* BitRateBox;
  QCheckBox* DeleteCheck;
  QCheckBox* TrashCheck;       // enabled only while DeleteCheck is checked
  QLabel* FilesAtOnceCaption;  // "Files at once": Automatic (one per processor), 1, 2, ...
  QComboBox* FilesAtOnceBox;
  QCheckBox* SkipCheck;        // SkipExisting: files whose outputs exist complete are left
  QCheckBox* WholeFilesCheck;  // WholeFiles: each file on one processor, never split
  QCheckBox* ExcerptCheck;
  QLabel* ExcerptStartCaption;
  QLineEdit* ExcerptStartEdit;
  QLabel* ExcerptEndCaption;
  QLineEdit* ExcerptEndEdit;
  QCheckBox* SameFolderCheck;
  QLineEdit* DestinationEdit;
  QPushButton* BrowseButton;
  QPushButton* OkButton;
  QPushButton* CancelButton;
  QPushButton* DefaultsButton;

 protected:
  // The title bar's close button and Escape: the saved settings come back, as with Cancel.
  void reject() override;
  void showEvent(QShowEvent* event) override;

 private:
  void BindControls();
  // Fills BitRateBox with the choices of the settings' rate and selects the
  // settings' choice (Automatic, and so the settings, when it is not allowed).
  void ListBitRates();
  // With a destination folder that does not exist: asks whether to create
  // it, and does. False when it is still missing (declined or refused).
  bool OfferDestinationFolder();

  RunState& fState;
  MainWindow& fMainWindow;
  bool fPlaced = false;
};

}  // namespace ondrix::gui
