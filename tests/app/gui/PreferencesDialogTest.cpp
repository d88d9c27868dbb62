// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences dialog over the live settings and the settings file: its
// controls, OK with its two refusals, Cancel, "Restore Default", the title
// bar's close, and the start-up that its creation carries.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "GuiTesting.h"
#include "app/core/Processors.h"
#include "app/gui/FileListBox.h"
#include "app/gui/FolderListBox.h"
#include "app/gui/MainWindow.h"
#include "app/gui/PreferencesDialog.h"
#include "app/gui/TextBridge.h"
#include "app/gui/WindowLook.h"
#include "wave/WaveFormat.h"

using namespace ondrix::app;
using namespace ondrix::gui;

namespace {

// Compared character for character with the text of the message box, so a change of wording must
// be made in the program and here together.
const QString kStereoRefused = "Avaiable frequency value in stereo mode are 48000, 44100 or 32000 Hz";
const QString kNoOutput = "You must choose at least one Output Format (WAV or MP3)";

// The complete settings file after a start in the given folder. Tests compare the whole text, so
// the order of the lines and the spelling of the keys count. InDir and OutDir both name the
// folder, and a new setting needs its line here.
QString Defaults(const QString& folder) {
  return IniLines({"Frequency=1", "Stereo=True", "Quick=True", "OutputWav=True", "OutputMp3=False",
                   "DeleteAfterCompress=False", "Sample=False", "StartSample=00:10", "EndSapmple=01:00",
                   "InDir=" + folder, "SameDestinationDir=True", "OutDir=" + folder, "Priority=8", "MoveToTrash=False",
                   "FilesAtOnce=Automatic", "SkipExisting=False", "BitRate=0", "VbrQuality=-1", "WholeFiles=False"});
}

// A started interactive run with its dialog shown.
struct Started {
  // The order matters: the temporary folder becomes the current one before the run starts, because
  // a start without a settings file takes InDir and OutDir from it. The dialog is shown last and
  // must be exposed before a test sends it mouse clicks.
  Started() {
    QVERIFY(QDir::setCurrent(Folder.path()));
    run = std::make_unique<TestRun>();
    QVERIFY(run->Windows->StartUp());
    run->Main->show();
    run->Main->ShowPreferences();
    QVERIFY(QTest::qWaitForWindowExposed(run->Preferences, kPatienceMs));
  }
  // Resolves symbolic links, since the temporary folder may be reached through one while the
  // program's texts hold the resolved path.
  QString Path() const { return QDir(Folder.path()).canonicalPath(); }
  // Declared before the run, so it is destroyed after it: the folder still exists while the
  // windows are torn down.
  QTemporaryDir Folder;
  std::unique_ptr<TestRun> run;
};

}  // namespace

// Most tests build a Started, drive the dialog's controls, and then compare four places that must
// agree: the controls, the live settings, the main window's summary line and the text of the
// settings file. Edits reach the live settings at once, while the file changes on OK or Cancel.
// Tests that need a settings file before the start build a TestRun themselves and write the file
// before StartUp.
class PreferencesDialogTest : public QObject {
  Q_OBJECT
 private:
  // Taken when the test object is made, before a test has changed the current folder.
  QString fStartFolder = QDir::currentPath();

 private slots:
  // QTest runs this after each test function and data row, failed ones too. Without it the next
  // test would begin in a temporary folder that has already been removed.
  void cleanup() { QDir::setCurrent(fStartFolder); }

  void Window() {
    Started s;
    PreferencesDialog* form = s.run->Preferences;
    QCOMPARE(form->windowTitle(), QString("Preferences"));
    QCOMPARE(form->size(), QSize(311, 271));
    // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The dialog floats above the main window without blocking it, so the main window has to stay
    // enabled.
    QVERIFY(!form->isModal());
    QVERIFY(s.run->Main->isEnabled());
    // The frame is centred, title bar included, within the screen area that panels leave free.
    QCOMPARE(form->frameGeometry().center(), form->screen()->availableGeometry().center());
    QStringList rates;
    for (int i = 0; i < form->SampleRateBox->count(); ++i) rates << form->SampleRateBox->itemText(i);
    // The position in this list is the number stored as Frequency, so the order is part of the
    // file format: row 1 is 44100 Hz, row 3 is 24000 Hz. The last entry has a leading space.
    QCOMPARE(rates, (QStringList{"48000 Hz", "44100 Hz", "32000 Hz", "24000 Hz", "22050 Hz", "16000 Hz", "12000 Hz",
                                 "11025 Hz", " 8000 Hz"}));
    // All nine rates show without scrolling; a tenth rate would need this number raised.
    QCOMPARE(form->SampleRateBox->maxVisibleItems(), 9);
    QVERIFY(!form->SampleRateBox->isEditable());
    QVERIFY(SaveScreenshot(form, "pref_form"));
  }

  // Each control after a start with the defaults: its text, the field it
  // shows, and whether it can be used.
  void Controls_data() {
    // Names are Qt object names, not the C++ members. The value column is read for check boxes
    // alone, as "on" or "off"; other controls leave it empty and it is not compared.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("group") << "GroupBox1"
                           << "MPEG Layer 3 Format : "
                           << "" << true;
    QTest::newRow("bit rate") << "KbsLabel"
                              << "128Kb/s"
                              << "" << true;
    QTest::newRow("rate") << "FreqBox"
                          << "44100 Hz"
                          << "" << true;
    QTest::newRow("stereo") << "StereoCheck"
                            << "Stereo"
                            << "on" << true;
    QTest::newRow("quick") << "QuickCheck"
                           << "Quick"
                           << "on" << true;
    QTest::newRow("output label") << "Label1"
                                  << "Output Format :"
                                  << "" << true;
    QTest::newRow("wav") << "WAVCheck"
                         << "WAV Mpeg Layer3 Format"
                         << "on" << true;
    QTest::newRow("mp3") << "MP3Check"
                         << "MP3 Format"
                         << "off" << true;
    QTest::newRow("delete") << "DelCheck"
                            << "Delete after Compress"
                            << "off" << true;
    // Disabled because "Delete after Compress" is off by default; EditsTakeEffectAtOnce shows it
    // being enabled.
    QTest::newRow("trash") << "TrashCheck"
                           << "to the Trash"
                           << "off" << false;
    QTest::newRow("files label") << "FilesLabel"
                                 << "Files at once"
                                 << "" << true;
    QTest::newRow("files") << "FilesBox"
                           << "Automatic"
                           << "" << true;
    QTest::newRow("sample") << "SampleCheck"
                            << "Make Sample too"
                            << "off" << false;
    QTest::newRow("start label") << "SampleLabel1"
                                 << "Start"
                                 << "" << false;
    QTest::newRow("start") << "StartEdit"
                           << "00:10"
                           << "" << false;
    QTest::newRow("end label") << "SampleLabel2"
                               << "End"
                               << "" << false;
    QTest::newRow("end") << "EndEdit"
                         << "01:00"
                         << "" << false;
    QTest::newRow("same dest") << "DestCheck"
                               << "Same Destination Dir"
                               << "on" << true;
    // The folder is not known while the rows are built, so Controls puts the run's real path in
    // place of this marker.
    QTest::newRow("dest") << "DestEdit"
                          << "<folder>"
                          << "" << false;
    QTest::newRow("ok") << "OK"
                        << "OK"
                        << "" << true;
    QTest::newRow("cancel") << "Cancel"
                            << "Cancel"
                            << "" << true;
    QTest::newRow("defaults") << "Defaut"
                              << "Restore Default"
                              << "" << true;
  }
  // Finds the control by name, then reads its text in the way its class requires. A control of a
  // class without a branch leaves the shown text empty and so fails the text comparison.
  void Controls() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, value);
    QFETCH(bool, enabled);
    Started s;
    PreferencesDialog* form = s.run->Preferences;
    auto* control = form->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->isEnabled(), enabled);
    if (text == "<folder>") text = s.Path();
    QString shown;
    int textWidth = 0;
    // The class is tested by cast because findChild returns a plain QWidget. ShownText is used for
    // check boxes and buttons, whose raw text can hold the mnemonic's ampersand.
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
      shown = ShownText(box->text());
      QCOMPARE(box->isChecked(), value == "on");
      // A check box must be at least 20 pixels wider than its text, a button 6, and a label just
      // as wide. Edits, combo boxes and group boxes keep a text width of 0, so the width check
      // passes for them.
      textWidth = box->fontMetrics().horizontalAdvance(shown) + 20;
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
      QVERIFY2(button->text().contains('&'), "every button has a mnemonic");
      shown = ShownText(button->text());
      textWidth = button->fontMetrics().horizontalAdvance(shown) + 6;
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
      shown = label->text();
      textWidth = label->fontMetrics().horizontalAdvance(shown);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      shown = edit->text();
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
      shown = combo->currentText();
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
      shown = group->title();
    }
    QCOMPARE(shown, text);
    QVERIFY(textWidth <= control->width());
    // Mapped to the dialog because geometry() is relative to the direct parent, which may be a
    // group box. This catches a control that sticks out of the fixed-size window.
    const QRect inWindow(control->mapTo(form, QPoint(0, 0)), control->size());
    QVERIFY(form->rect().contains(inWindow));
  }

  // The start itself creates the file: nothing has been clicked yet when it is compared.
  void StartWithoutSettingsFileWritesTheDefaults() {
    Started s;
    QCOMPARE(s.run->IniText(), Defaults(s.Path()));
    QCOMPARE(s.run->Main->SummaryLabel->text(), QString("Compression : 44100 Hz, Stereo,  Quick 128Kb/s"));
  }

  // Does not use Started, because the settings file has to be in place before StartUp reads it.
  // The values differ from the defaults nearly throughout, so a line that is not read shows up.
  void StartReadsTheSettingsFile() {
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("in"));
    const QString in = QDir(folder.path()).canonicalPath() + "/in";
    TestRun run;
    // Frequency=4 is a row number and gives 22050 Hz. The key OutputMP3 differs in case from the
    // OutputMp3 that the program writes, and is still expected to be read. SkipExisting,
    // VbrQuality and WholeFiles are left out, and the start must succeed without them.
    run.WriteIni(IniLines({"Frequency=4", "Stereo=False", "Quick=False", "OutputWav=True", "OutputMP3=True",
                           "DeleteAfterCompress=True", "Sample=True", "StartSample=00:20", "EndSapmple=02:00",
                           "InDir=" + in, "SameDestinationDir=False", "OutDir=/tmp/out", "Priority=5",
                           "MoveToTrash=True", "FilesAtOnce=1", "BitRate=96"}));
    QVERIFY(run.Windows->StartUp());
    PreferencesDialog* form = run.Preferences;
    QCOMPARE(form->FilesAtOnceBox->currentText(), QString("1"));
    QCOMPARE(form->SampleRateBox->currentText(), QString("22050 Hz"));
    QVERIFY(!form->StereoCheck->isChecked());
    QVERIFY(!form->QuickCheck->isChecked());
    QVERIFY(form->Mp3OutputCheck->isChecked());
    QVERIFY(form->DeleteCheck->isChecked());
    QVERIFY(form->TrashCheck->isChecked());
    QVERIFY(form->TrashCheck->isEnabled());
    // The label shows the rate in force and the list shows the choice; a fixed BitRate=96 must
    // reach both.
    QCOMPARE(form->BitRateLabel->text(), QString("96Kb/s"));
    QCOMPARE(form->BitRateBox->currentText(), QString("96 kbit/s"));
    // Sample=True enables the excerpt fields; their check box stays disabled.
    QVERIFY(form->ExcerptCheck->isChecked());
    QVERIFY(!form->ExcerptCheck->isEnabled());
    for (QWidget* field :
         {static_cast<QWidget*>(form->ExcerptStartCaption), static_cast<QWidget*>(form->ExcerptStartEdit),
          static_cast<QWidget*>(form->ExcerptEndCaption), static_cast<QWidget*>(form->ExcerptEndEdit)})
      QVERIFY(field->isEnabled());
    QCOMPARE(form->ExcerptStartEdit->text(), QString("00:20"));
    QVERIFY(form->DestinationEdit->isEnabled());
    QCOMPARE(form->DestinationEdit->text(), QString("/tmp/out"));
    // InDir sets both the folder shown in the main window and the current folder of the process.
    QCOMPARE(run.Main->FolderList->Directory(), in);
    QCOMPARE(QDir::currentPath(), in);
    // Compared with its spacing: one space stands before "Slow", while the "Quick" summaries have
    // two.
    QCOMPARE(run.Main->SummaryLabel->text(), QString("Compression : 22050 Hz, Mono, Slow 96Kb/s"));
    QVERIFY(SaveScreenshot(form, "pref_form_loaded"));
  }

  // "Files at once" offers Automatic and every count up to the processors the
  // program may use; OK stores the choice after the thirteen lines.
  void FilesAtOnceIsStoredAfterTheThirteenLines() {
    Started s;
    PreferencesDialog* form = s.run->Preferences;
    // One row for Automatic and one for each processor: with 8 processors there are 9 rows and the
    // last reads "8". The expected numbers come from ProcessorCount, so the test holds on any
    // machine.
    QCOMPARE(form->FilesAtOnceBox->count(), ProcessorCount() + 1);
    QCOMPARE(form->FilesAtOnceBox->itemText(form->FilesAtOnceBox->count() - 1), QString::number(ProcessorCount()));
    // Row 1 is the count 1, because row 0 is Automatic. The live setting changes before OK is
    // pressed.
    form->FilesAtOnceBox->setCurrentIndex(1);
    QCOMPARE(s.run->State.settings.FilesAtOnce, 1);
    form->OkButton->click();
    // Checks the tail of the file, so that the later settings follow Priority in this fixed order
    // and end with a line break.
    QVERIFY(
        s.run->IniText().endsWith("\r\nPriority=8\r\nMoveToTrash=False\r\nFilesAtOnce=1\r\nSkipExisting="
                                  "False\r\nBitRate=0\r\nVbrQuality=-1\r\nWholeFiles=False\r\n"));
    form->FilesAtOnceBox->setCurrentIndex(0);
    QCOMPARE(s.run->State.settings.FilesAtOnce, AutomaticFilesAtOnce);
    form->DefaultsButton->click();
    QCOMPARE(form->FilesAtOnceBox->currentText(), QString("Automatic"));

    // A count from a machine with more processors keeps its row.
    s.run->State.settings.FilesAtOnce = ProcessorCount() + 2;
    // Fills the controls from the changed settings. With 8 processors the setting is 10, which has
    // no ordinary row: the list must show "10" and must not reduce the setting to 8.
    form->ShowSettings();
    QCOMPARE(form->FilesAtOnceBox->currentText(), QString::number(ProcessorCount() + 2));
    QCOMPARE(s.run->State.settings.FilesAtOnce, ProcessorCount() + 2);
  }

  // A number that cannot be read makes StartUp fail after one message, and leaves usable defaults
  // behind instead of a half-read state.
  void StartStopsAtABadNumber() {
    TestRun run;
    // With spaces around the equals sign the value counts as empty, which is why the expected
    // message quotes nothing between its marks.
    run.WriteIni(IniLines({"Frequency = 2", "Stereo=False"}));
    MessageBoxAnswerer answerer;
    QVERIFY(!run.Windows->StartUp());
    QCOMPARE(answerer.Texts(), QStringList{"'' is not a valid integer value"});
    // The summary line was never made.
    QVERIFY(run.Main->SummaryLabel->text().isEmpty());
    // The rate is the default, shown and written as such: never the -1 of no row.
    QCOMPARE(run.State.settings.RateIndex, 1);
    QCOMPARE(run.Preferences->SampleRateBox->currentText(), QString("44100 Hz"));
    // Called directly since the dialog was never shown. The written file must start with row 1,
    // the default rate.
    run.Preferences->AcceptSettings();
    QVERIFY(run.IniText().startsWith("Frequency=1\r\n"));
  }

  void EditsTakeEffectAtOnce() {
    Started s;
    PreferencesDialog* form = s.run->Preferences;
    // A reference to the live settings, so each check below sees the effect of the click just
    // before it.
    const Settings& settings = s.run->State.settings;
    QTest::mouseClick(form->QuickCheck, Qt::LeftButton);
    QVERIFY(!settings.Quick);
    QTest::mouseClick(form->Mp3OutputCheck, Qt::LeftButton);
    QVERIFY(settings.OutputMp3);
    QTest::mouseClick(form->DeleteCheck, Qt::LeftButton);
    QVERIFY(settings.DeleteAfterCompress);
    // The trash choice has a meaning only when sources are deleted, so it becomes usable with the
    // box above and can be clicked only after it.
    QVERIFY(form->TrashCheck->isEnabled());
    QTest::mouseClick(form->TrashCheck, Qt::LeftButton);
    QVERIFY(settings.MoveToTrash);
    ChooseRow(form->SampleRateBox, 0);
    QCOMPARE(settings.RateIndex, 0);
    QCOMPARE(form->BitRateLabel->text(), QString("128Kb/s"));
    // The file is not written before OK.
    QCOMPARE(s.run->IniText(), Defaults(s.Path()));
  }

  // One pass through refusal and recovery: 24000 Hz with stereo is turned down and nothing is
  // written, then switching to mono makes the same rate acceptable.
  void StereoAtALowRateIsRefused() {
    Started s;
    PreferencesDialog* form = s.run->Preferences;
    MessageBoxAnswerer answerer;
    // Row 3 is 24000 Hz, the first rate below the three that stereo allows. The label turns to
    // "Not Valid" at once, before OK.
    ChooseRow(form->SampleRateBox, 3);
    QCOMPARE(form->BitRateLabel->text(), QString("Not Valid"));
    QTest::mouseClick(form->OkButton, Qt::LeftButton);
    QCOMPARE(answerer.Texts(), QStringList{kStereoRefused});
    QCOMPARE(answerer.Icons(), QList<QMessageBox::Icon>{QMessageBox::Critical});
    QVERIFY(form->isVisible());
    QCOMPARE(s.run->IniText(), Defaults(s.Path()));
    // The summary line follows the refused settings all the same.
    QCOMPARE(s.run->Main->SummaryLabel->text(), QString("Compression : 24000 Hz, Stereo,  Quick Not Valid"));

    QTest::mouseClick(form->StereoCheck, Qt::LeftButton);
    QCOMPARE(form->BitRateLabel->text(), QString("32Kb/s"));
    QTest::mouseClick(form->OkButton, Qt::LeftButton);
    // The answerer keeps its texts, so a count still at 1 means that the second OK raised no
    // message.
    QCOMPARE(answerer.Texts().size(), 1);
    QVERIFY(!form->isVisible());
    QVERIFY(s.run->IniText().startsWith("Frequency=3\r\nStereo=False\r\n"));
    QCOMPARE(s.run->Main->SummaryLabel->text(), QString("Compression : 24000 Hz, Mono,  Quick 32Kb/s"));
  }

  void NoOutputIsRefused_data() {
    QTest::addColumn<int>("rate");
    QTest::newRow("valid rate") << 1;
    // Row 5 in stereo breaks both rules at once. Just one message may appear, which fixes the
    // order: the output check comes before the stereo check.
    QTest::newRow("16000 Hz stereo: only the output message") << 5;
  }
  void NoOutputIsRefused() {
    QFETCH(int, rate);
    Started s;
    PreferencesDialog* form = s.run->Preferences;
    MessageBoxAnswerer answerer;
    ChooseRow(form->SampleRateBox, rate);
    // WAV is the only output in the defaults, so one click leaves none chosen.
    QTest::mouseClick(form->WaveOutputCheck, Qt::LeftButton);
    QVERIFY(!form->WaveOutputCheck->isChecked() && !form->Mp3OutputCheck->isChecked());
    QTest::mouseClick(form->OkButton, Qt::LeftButton);
    QCOMPARE(answerer.Texts(), QStringList{kNoOutput});
    QVERIFY(form->isVisible());
    QCOMPARE(s.run->IniText(), Defaults(s.Path()));
  }

  // The bit rate list follows the sample rate; the choice is saved after the
  // thirteen lines and named in the summary line.
  void BitRateChoice() {
    Started s;
    PreferencesDialog* form = s.run->Preferences;
    QCOMPARE(form->BitRateBox->currentText(), QString("Automatic"));
    // Automatic, then 14 fixed bit rates, then 10 VBR qualities: 25 rows at 44100 Hz.
    QCOMPARE(form->BitRateBox->count(), 1 + 14 + 10);
    form->BitRateBox->setCurrentIndex(form->BitRateBox->findText("320 kbit/s"));
    QCOMPARE(form->BitRateLabel->text(), QString("320Kb/s"));
    // Mono is needed for the OK further down, because stereo at 22050 Hz would be refused.
    QTest::mouseClick(form->StereoCheck, Qt::LeftButton);
    ChooseRow(form->SampleRateBox, 4);  // 22050 Hz: 320 kbit/s is no MPEG-2 rate
    // A choice that the new rate does not offer falls back to Automatic rather than to a
    // neighbouring bit rate.
    QCOMPARE(form->BitRateBox->currentText(), QString("Automatic"));
    // The ten VBR rows close the list, so the eleventh row from the end is the highest fixed bit
    // rate, now 160 instead of 320 kbit/s.
    QCOMPARE(form->BitRateBox->itemText(form->BitRateBox->count() - 11), QString("160 kbit/s"));
    form->BitRateBox->setCurrentIndex(form->BitRateBox->findText("VBR 2"));
    QCOMPARE(form->BitRateLabel->text(), QString("VBR 2"));
    MessageBoxAnswerer answerer;
    QTest::mouseClick(form->OkButton, Qt::LeftButton);
    QVERIFY(answerer.Texts().isEmpty());
    // A VBR choice is stored in VbrQuality and leaves BitRate at 0; a VbrQuality of -1, as in the
    // defaults, means no VBR.
    QVERIFY2(
        s.run->IniText().endsWith(
            "\r\nFilesAtOnce=Automatic\r\nSkipExisting=False\r\nBitRate=0\r\nVbrQuality=2\r\nWholeFiles=False\r\n"),
        qPrintable(s.run->IniText()));
    QCOMPARE(s.run->Main->SummaryLabel->text(), QString("Compression : 22050 Hz, Mono,  Quick VBR 2"));
  }

  // Changes a rate, a check box and a text, then expects one click to bring back all three in the
  // controls and the rate in the live settings. The dialog stays open, and the OK that follows
  // must leave the file equal to the defaults.
  void RestoreDefault() {
    Started s;
    PreferencesDialog* form = s.run->Preferences;
    // Row 3 with stereo is a refused pair, so the OK at the end passes only if the defaults really
    // replaced it.
    ChooseRow(form->SampleRateBox, 3);
    QTest::mouseClick(form->SameFolderCheck, Qt::LeftButton);
    form->DestinationEdit->setFocus();
    QTest::keyClicks(form->DestinationEdit, "/elsewhere");
    QTest::mouseClick(form->DefaultsButton, Qt::LeftButton);
    QCOMPARE(form->SampleRateBox->currentText(), QString("44100 Hz"));
    QVERIFY(form->StereoCheck->isChecked());
    QCOMPARE(form->BitRateLabel->text(), QString("128Kb/s"));
    QVERIFY(form->SameFolderCheck->isChecked());
    QCOMPARE(form->DestinationEdit->text(), s.Path());
    QVERIFY(form->isVisible());
    QCOMPARE(s.run->State.settings.RateIndex, 1);
    MessageBoxAnswerer answerer;
    QTest::mouseClick(form->OkButton, Qt::LeftButton);
    QVERIFY(answerer.Texts().isEmpty());
    QVERIFY(!form->isVisible());
    QCOMPARE(s.run->IniText(), Defaults(s.Path()));
  }

  // Presses OK first and has it refused, so that Cancel must also undo settings which an earlier
  // OK has already carried into the summary line.
  void CancelRestoresTheSavedSettings() {
    Started s;
    PreferencesDialog* form = s.run->Preferences;
    MessageBoxAnswerer answerer;
    ChooseRow(form->SampleRateBox, 3);
    QTest::mouseClick(form->QuickCheck, Qt::LeftButton);
    QTest::mouseClick(form->OkButton, Qt::LeftButton);
    QCOMPARE(answerer.Texts(), QStringList{kStereoRefused});
    // The folder moved meanwhile: Cancel's write records it.
    QVERIFY(QDir(s.Path()).mkdir("sub"));
    // The folder belongs to the main window, not to the dialog's edits, so Cancel must not take it
    // back.
    s.run->Main->MoveFolder(ToStdString(s.Path() + "/sub"));
    QTest::mouseClick(form->CancelButton, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QCOMPARE(form->SampleRateBox->currentText(), QString("44100 Hz"));
    QVERIFY(form->QuickCheck->isChecked());
    QCOMPARE(s.run->State.settings.RateIndex, 1);
    QCOMPARE(s.run->Main->SummaryLabel->text(), QString("Compression : 44100 Hz, Stereo,  Quick 128Kb/s"));
    QString expected = Defaults(s.Path());
    // Only InDir moves to the subfolder; OutDir keeps the folder of the start, because the key is
    // part of the text replaced.
    expected.replace("InDir=" + s.Path(), "InDir=" + s.Path() + "/sub");
    QCOMPARE(s.run->IniText(), expected);
    // The folder shown stays where it is.
    QCOMPARE(s.run->Main->FolderList->Directory(), s.Path() + "/sub");
  }

  // The box decides whether the edit can be used, and the setting has the same sense as the box:
  // checked means outputs beside their sources.
  void DestinationEditFollowsItsCheckBox() {
    Started s;
    PreferencesDialog* form = s.run->Preferences;
    QVERIFY(!form->DestinationEdit->isEnabled());
    QTest::mouseClick(form->SameFolderCheck, Qt::LeftButton);
    QVERIFY(form->DestinationEdit->isEnabled());
    QVERIFY(!s.run->State.settings.OutputsBesideSources);
    // Selecting everything makes the typed text replace the old path instead of being added to it.
    form->DestinationEdit->selectAll();
    QTest::keyClicks(form->DestinationEdit, "/out");
    QCOMPARE(s.run->State.settings.OutputFolder, std::string("/out"));
    QTest::mouseClick(form->SameFolderCheck, Qt::LeftButton);
    QVERIFY(!form->DestinationEdit->isEnabled());
    // Turning the box on again disables the edit but keeps the typed path, so it is there when the
    // box is turned off once more.
    QCOMPARE(form->DestinationEdit->text(), QString("/out"));
  }

  // Follows one setting through OK, "Restore Default" and Cancel. The default is not written by
  // itself, so Cancel still finds the True that OK saved.
  void SkipExistingIsKeptAfterTheThirteenLines() {
    Started s;
    PreferencesDialog* form = s.run->Preferences;
    QVERIFY(!form->SkipCheck->isChecked());
    QTest::mouseClick(form->SkipCheck, Qt::LeftButton);
    QVERIFY(s.run->State.settings.SkipExisting);
    QTest::mouseClick(form->OkButton, Qt::LeftButton);
    QString expected = Defaults(s.Path());
    expected.replace("SkipExisting=False", "SkipExisting=True");
    QCOMPARE(s.run->IniText(), expected);
    QTest::mouseClick(form->DefaultsButton, Qt::LeftButton);
    QVERIFY(!form->SkipCheck->isChecked());
    QTest::mouseClick(form->CancelButton, Qt::LeftButton);  // back to the saved choice
    QVERIFY(form->SkipCheck->isChecked());
  }

  // The split encoding is the default; the box keeps each file whole, as
  // the saved setting, until Restore Default.
  void WholeFilesIsKeptAfterTheThirteenLines() {
    Started s;
    PreferencesDialog* form = s.run->Preferences;
    QVERIFY(!form->WholeFilesCheck->isChecked());
    QTest::mouseClick(form->WholeFilesCheck, Qt::LeftButton);
    QVERIFY(s.run->State.settings.WholeFiles);
    QTest::mouseClick(form->OkButton, Qt::LeftButton);
    QString expected = Defaults(s.Path());
    expected.replace("WholeFiles=False", "WholeFiles=True");
    QCOMPARE(s.run->IniText(), expected);
    QTest::mouseClick(form->DefaultsButton, Qt::LeftButton);
    QVERIFY(!form->WholeFilesCheck->isChecked());
    // "Restore Default" changes the live setting as well as the box, even though the file still
    // holds True until the Cancel below brings it back.
    QVERIFY(!s.run->State.settings.WholeFiles);
    QTest::mouseClick(form->CancelButton, Qt::LeftButton);  // back to the saved choice
    QVERIFY(form->WholeFilesCheck->isChecked());
  }

  // Three rounds with the same dialog: the offer declined, the offer accepted, and a folder that
  // cannot be made.
  void OKOffersToCreateAMissingDestination() {
    Started s;
    PreferencesDialog* form = s.run->Preferences;
    QTest::mouseClick(form->SameFolderCheck, Qt::LeftButton);
    // Neither "mp3" nor the folder below it exists, so accepting has to create both levels. The
    // "<b>" would vanish from the message if the path were taken as rich text.
    form->DestinationEdit->setText(s.Path() + "/mp3/<b>new");
    {
      // Each answerer lives in its own block, so the answers do not mix and each count starts from
      // zero.
      MessageBoxAnswerer answerer(QMessageBox::No);
      QTest::mouseClick(form->OkButton, Qt::LeftButton);
      QCOMPARE(answerer.Texts().size(), 1);
      // The folder is named as it is written, markup characters and all.
      QVERIFY2(answerer.ShownTexts()[0].contains(s.Path() + "/mp3/<b>new does not exist"),
               qPrintable(answerer.Texts()[0]));
      QVERIFY(form->isVisible());  // declined: the dialog stays, nothing is written
      QVERIFY(!QDir(s.Path() + "/mp3").exists());
      QCOMPARE(s.run->IniText(), Defaults(s.Path()));
    }
    {
      MessageBoxAnswerer answerer(QMessageBox::Yes);
      QTest::mouseClick(form->OkButton, Qt::LeftButton);
      QCOMPARE(answerer.Texts().size(), 1);
      QVERIFY(QDir(s.Path() + "/mp3/<b>new").exists());
      QVERIFY(!form->isVisible());
      QVERIFY(s.run->IniText().contains("\r\nOutDir=" + s.Path() + "/mp3/<b>new\r\n"));
    }
    // A folder that cannot be made is named, and the dialog stays.
    QFile file(s.Path() + "/plain");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The accepted OK closed the dialog, so it has to be shown again for the third round.
    s.run->Main->ShowPreferences();
    form->DestinationEdit->setText(s.Path() + "/plain/out");
    MessageBoxAnswerer answerer(QMessageBox::Yes);
    QTest::mouseClick(form->OkButton, Qt::LeftButton);
    // Two boxes this time: the offer, answered with Yes, and then the failure that names the
    // folder.
    QCOMPARE(answerer.Texts().size(), 2);
    QVERIFY2(answerer.Texts()[1].contains(s.Path() + "/plain/out"), qPrintable(answerer.Texts()[1]));
    QVERIFY(form->isVisible());
  }

  // Closing the dialog without a valid OK (Escape, the title bar) goes back to
  // the saved settings: a refused stereo rate never reaches a batch.
  void ClosingWithoutOkGoesBackToTheSavedSettings_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("title bar") << false;
    QTest::newRow("escape") << true;
  }
  // The refused OK comes first because it leaves an invalid rate in the live settings; closing
  // must then restore settings, controls, summary line and output format together.
  void ClosingWithoutOkGoesBackToTheSavedSettings() {
    QFETCH(bool, escape);
    Started s;
    PreferencesDialog* form = s.run->Preferences;
    MessageBoxAnswerer answerer;
    ChooseRow(form->SampleRateBox, 5);  // 16000 Hz stereo: refused
    QTest::mouseClick(form->OkButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.Texts().size(), 1, kPatienceMs);
    QVERIFY(form->isVisible());
    // Escape is sent to a child control, as a user would press it, and has to travel up to the
    // dialog. The other row closes the window as its title bar does.
    if (escape)
      QTest::keyClick(form->SampleRateBox, Qt::Key_Escape);
    else
      QVERIFY(form->close());
    QVERIFY(!form->isVisible());
    QCOMPARE(s.run->State.settings.RateIndex, 1);
    QCOMPARE(form->SampleRateBox->currentIndex(), 1);
    QVERIFY(!s.run->Main->SummaryLabel->text().contains("Not Valid"));
    // The main window keeps an output format of its own beside the settings, and it must be back
    // at 44100 Hz too.
    QCOMPARE(s.run->Main->DestFormat->SamplesPerSec(), 44100u);
  }

  // Enter presses OK, also from a text field.
  void EnterPressesOk() {
    Started s;
    PreferencesDialog* form = s.run->Preferences;
    // Gives OK something to save: the file says Quick=True until Enter has been handled.
    QTest::mouseClick(form->QuickCheck, Qt::LeftButton);
    form->ExcerptStartEdit->setFocus();
    QTest::keyClick(form->ExcerptStartEdit, Qt::Key_Return);
    QVERIFY(!form->isVisible());
    QVERIFY(s.run->IniText().contains("Quick=False\r\n"));
  }

  void BrowsePicksTheDestinationFolder() {
    Started s;
    PreferencesDialog* form = s.run->Preferences;
    QVERIFY(!form->BrowseButton->isEnabled());  // only with a destination of its own
    QTest::mouseClick(form->SameFolderCheck, Qt::LeftButton);
    QVERIFY(form->BrowseButton->isEnabled());
    // The button's top edge sits one pixel above that of the edit, and the next check keeps it
    // clear to the right.
    QCOMPARE(form->BrowseButton->geometry().top(), form->DestinationEdit->geometry().top() - 1);
    QVERIFY(form->BrowseButton->x() > form->DestinationEdit->geometry().right());
    QTemporaryDir chosen;
    // Registered before the click, because the click does not return until the folder chooser has
    // closed.
    WhenModal([&chosen](QWidget* modal) {
      auto* chooser = qobject_cast<QFileDialog*>(modal);
      QVERIFY(chooser != nullptr);
      chooser->setDirectory(chosen.path());
      chooser->selectFile(chosen.path());
      // QFileDialog makes accept() protected while QDialog has it public; the call is virtual, so
      // the chooser's own version still runs.
      static_cast<QDialog*>(chooser)->accept();
    });
    QTest::mouseClick(form->BrowseButton, Qt::LeftButton);
    // Both sides are resolved, since the chooser and the temporary folder may name the same place
    // through different links.
    QCOMPARE(QDir(form->DestinationEdit->text()).canonicalPath(), QDir(chosen.path()).canonicalPath());
    QCOMPARE(QDir(ToQString(s.run->State.settings.OutputFolder)).canonicalPath(), QDir(chosen.path()).canonicalPath());
  }

  // A failed write must show one message that names the file and keep the dialog open, so the
  // user's choices are not lost.
  void WriteFailureKeepsTheDialogOpen() {
    Started s;
    PreferencesDialog* form = s.run->Preferences;
    // The settings file's place is taken by a folder.
    const QString ini = ToQString(s.run->State.SettingsFileName);
    // The start has already written the file, so it must go before a folder can take its name.
    // Opening a folder for writing fails even for a user with full rights, which a read-only file
    // would not ensure.
    QVERIFY(QFile::remove(ini));
    QVERIFY(QDir().mkpath(ini));
    MessageBoxAnswerer answerer;
    QTest::mouseClick(form->OkButton, Qt::LeftButton);
    QCOMPARE(answerer.Texts().size(), 1);
    QVERIFY2(answerer.Texts()[0].contains(ini), qPrintable(answerer.Texts()[0]));
    QVERIFY(form->isVisible());
  }
};

QTEST_MAIN(PreferencesDialogTest)
#include "PreferencesDialogTest.moc"
