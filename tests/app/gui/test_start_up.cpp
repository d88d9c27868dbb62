// The start-up sequence for the three kinds of start, and what closing the
// run's main window writes.
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "GuiTesting.h"
#include "TestAudio.h"
#include "app/core/FileList.h"
#include "app/gui/TCLForm.h"
#include "app/gui/TDirectoryListBox.h"
#include "app/gui/TDriveComboBox.h"
#include "app/gui/TFileListBox.h"
#include "app/gui/TForm1.h"
#include "app/gui/TMediaPlayer.h"
#include "app/gui/TPrefForm.h"
#include "app/gui/TextBridge.h"

namespace {

// QVERIFY in a helper returns from the helper only: a file that can't be opened marks the test as
// failed, but the calling test runs on. The file is left with zero bytes, and one that already
// exists is emptied.
void Touch(const QString& path) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
}

// Written before a start that must leave the settings file alone. The text a closing window writes
// has MoveToTrash and FilesAtOnce lines between Priority and BitRate, as InteractiveStartAndClose
// checks. They are absent here, so a rewrite would break the byte-for-byte comparison.
const QString kMarkerIni = IniLines({"Frequency=4", "Stereo=False", "Quick=True", "OutputWav=True",
                                     "OutputMp3=False", "DeleteAfterCompress=False", "Sample=False",
                                     "StartSample=00:10", "EndSapmple=01:00", "InDir=", "SameDestinationDir=True",
                                     "OutDir=", "Priority=8", "BitRate=0", "VbrQuality=-1"});

// One list for both directions: an interactive start must show all of these, an unattended one
// must hide all of them.
QList<QWidget*> InteractiveControls(TForm1& form) {
  return {form.ListBox, form.Button1, form.PrefButton, form.Button2, form.Button4, form.GroupBox1, form.MediaPlayer};
}

}  // namespace

class TestStartUp : public QObject {
  Q_OBJECT
 private:
  // Taken when the test object is built, before a test can change the process's current folder.
  QString fStartFolder = QDir::currentPath();

 private slots:
  // Qt Test calls this after each test function, failed ones included, so a test that moved to its
  // temporary folder doesn't pass that folder on to the next.
  void cleanup() { QDir::setCurrent(fStartFolder); }

  void InteractiveStartAndClose() {
    QTemporaryDir folder;
    // The temporary folder may be reached through a symbolic link. The canonical form is needed
    // because InDir is compared as text further down.
    const QString path = QDir(folder.path()).canonicalPath();
    QVERIFY(QDir::setCurrent(path));
    TTestRun run;
    // The spy has to be connected before Start, or a signal sent during the start would go
    // uncounted.
    QSignalSpy ended(run.Windows.get(), &TWindowsRun::Ended);
    run.Windows->Start();
    QVERIFY(QTest::qWaitForWindowExposed(run.Form1));
    QVERIFY(!run.PrefForm->isVisible());
    QVERIFY(run.Windows->CLForm == nullptr);
    for (QWidget* control : InteractiveControls(*run.Form1)) QVERIFY(control->isVisible());
    QVERIFY(run.IniExists());
    QCOMPARE(run.Form1->Label2->text(), QString("Compression : 44100 Hz, Stereo,  Quick 128Kb/s"));
    QCOMPARE(run.PrefForm->KbsLabel->text(), QString("128Kb/s"));

    // The folder and the settings in force when the window closes are kept.
    QVERIFY(QDir(path).mkdir("later"));
    // The new folder differs from the one the run started in, so finding it in InDir shows that
    // the value at closing time was written.
    run.Form1->MoveFolder(ToStdString(path + "/later"));
    // Changed in the shared state directly, without the preferences window. Priority=5 in the file
    // then proves that closing reads the state.
    run.State.Settings.Priority = 5;
    QVERIFY(run.Form1->close());
    QCOMPARE(ended.count(), 1);
    const QString ini = run.IniText();
    // The line breaks on both sides pin the whole line, so a longer path with the same beginning
    // would not pass.
    QVERIFY2(ini.contains("\r\nInDir=" + path + "/later\r\n"), qPrintable(ini));
    QVERIFY(ini.endsWith("\r\nPriority=5\r\nMoveToTrash=False\r\nFilesAtOnce=Automatic\r\nBitRate=0\r\nVbrQuality=-1\r\n"));
    QVERIFY(SaveScreenshot(run.Form1, "form1_interactive"));
  }

  void HelpOnlyStart() {
    TTestRun run({"/?", "/mono"});
    run.WriteIni(kMarkerIni);
    QSignalSpy ended(run.Windows.get(), &TWindowsRun::Ended);
    run.Windows->Start();
    QVERIFY(run.Windows->CLForm != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(run.Windows->CLForm.get()));
    QVERIFY(!run.Form1->isVisible());
    QVERIFY(!run.PrefForm->isVisible());
    // No setting is read or applied.
    QCOMPARE(run.State.Settings.Frequency, -1);
    // Both /mono and the marker's Stereo=False would turn this off, so a true value rules out
    // either having been used.
    QVERIFY(run.State.Settings.Stereo);
    // The button ends the run, and the single Ended signal is checked straight after the click.
    QTest::mouseClick(run.Windows->CLForm->Button1, Qt::LeftButton);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(run.IniText(), kMarkerIni);
  }

  void HelpOnlyStartMakesTheMissingSettingsFile() {
    TTestRun run({"/?"});
    run.Windows->Start();
    QVERIFY(run.IniExists());
  }

  void UnattendedStartShowsTheReducedWindow() {
    // Files that are no WAVE files: nothing to compress, so the window stays.
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).canonicalPath();
    // notes.txt must be dropped by the mask, while B.WAV must pass it although the mask is written
    // in small letters.
    for (const char* name : {"a.wav", "B.WAV", "notes.txt"}) Touch(path + "/" + name);
    TTestRun run({ToStdString(path + "/*.wav"), "/mono", "/freq=2", "/nominimize"});
    run.WriteIni(kMarkerIni);
    QSignalSpy ended(run.Windows.get(), &TWindowsRun::Ended);
    // Created before Start so that it is already there when the message box comes up.
    MessageBoxAnswerer answerer;
    run.Windows->Start();
    // QTRY_COMPARE keeps the event loop running until the text arrives, since the box need not
    // have appeared by the time Start returns.
    QTRY_COMPARE(answerer.Texts(), QStringList{"No File selected !"});
    QVERIFY(QTest::qWaitForWindowExposed(run.Form1));
    for (QWidget* control : InteractiveControls(*run.Form1)) QVERIFY(!control->isVisible());
    for (QWidget* control : QList<QWidget*>{run.Form1->DriveComboBox1, run.Form1->DirectoryListBox1,
                                            run.Form1->FileListBox1, run.Form1->Label2, run.Form1->VersionLabel})
      QVERIFY(control->isVisible());
    QCOMPARE(run.Form1->DirectoryListBox1->Directory(), path);
    QCOMPARE(run.Form1->FileListBox1->Names(), (QStringList{"a.wav", "B.WAV"}));  // letter case does not split the order
    QVERIFY(run.Form1->FileListBox1->selectedItems().isEmpty());
    // The options win here: /freq=2 shows as 32000 Hz although the marker file says Frequency=4.
    // Mono halves the quick rate from 128 to 64Kb/s.
    QCOMPARE(run.Form1->Label2->text(), QString("Compression : 32000 Hz, Mono,  Quick 64Kb/s"));
    QVERIFY(run.State.Options.NoMinimize);
    QVERIFY(SaveScreenshot(run.Form1, "form1_unattended"));
    // Neither read nor written.
    QVERIFY(run.Form1->close());
    QCOMPARE(ended.count(), 1);
    QCOMPARE(run.IniText(), kMarkerIni);
  }

  void UnattendedStartTakesNamedFiles() {
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).canonicalPath();
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) Touch(path + "/" + name);
    // As a shell hands over an expanded mask.
    TTestRun run({ToStdString(path + "/a.wav"), ToStdString(path + "/c.wav"), "/mono"});
    MessageBoxAnswerer answerer;
    run.Windows->Start();
    // b.wav lies in the same folder but was not named, so the list must hold the named files and
    // not the folder's whole content.
    QCOMPARE(run.Form1->FileListBox1->Names(), (QStringList{"a.wav", "c.wav"}));
    QVERIFY(!run.State.Settings.Stereo);
  }

  void UnattendedStartStopsAtABadOption() {
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).canonicalPath();
    Touch(path + "/a.wav");
    // The order matters: /mono stands before the bad value and /delete after it, so the two
    // settings show where the reading of options stopped.
    TTestRun run({ToStdString(path + "/*.wav"), "/mono", "/freq=1x", "/delete"});
    MessageBoxAnswerer answerer;
    run.Windows->Start();
    QCOMPARE(answerer.Texts(), QStringList{"'1x' is not a valid integer value"});
    // The window stays, reduced, with nothing selected; the options before the bad one hold.
    QVERIFY(run.Form1->isVisible());
    for (QWidget* control : InteractiveControls(*run.Form1)) QVERIFY(!control->isVisible());
    QCOMPARE(run.Form1->FileListBox1->Names(), QStringList{"a.wav"});
    QVERIFY(run.Form1->FileListBox1->selectedItems().isEmpty());
    QVERIFY(!run.State.Settings.Stereo);
    QVERIFY(!run.State.Settings.DeleteAfterCompress);
    QVERIFY(run.Form1->Label2->text().isEmpty());
  }

  // The program itself on a display: it compresses and closes by itself.
  void ProgramRunsUnattendedOnADisplay() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).canonicalPath();
    QVERIFY(QDir(path).mkdir("music"));
    MakePcmFile(ToStdString(path + "/music/take.wav"), 0.5);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program create its windows on a machine without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Sends the program's settings into the temporary folder, so the user's own file is neither
    // read nor changed and the run begins without one.
    environment.insert("XDG_CONFIG_HOME", path + "/config");
    program.setProcessEnvironment(environment);
    // QProcess uses no shell, so the mask arrives unexpanded and the program has to find take.wav
    // itself.
    program.start(ONDRIX_PROGRAM, {path + "/music/*.wav", "/mono"});
    // A program that waits for a click instead of closing by itself fails here after a minute.
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const TFileInfo output = ReadFileInfo(ToStdString(path + "/music/take!.wav"));
    QVERIFY(output.Readable && output.FormatTag == 85 && output.FactValid);
    // The missing settings file was made with the defaults, not with the options.
    QFile ini(path + "/config/Ondrix/Ondrix.ini");
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(ini.readAll().contains("\r\nStereo=True\r\n"));
  }

  void UnattendedStartInAFolderThatCannotBeEntered() {
    TTestRun run({"/nonexistent-ondrix-folder/*.wav"});
    MessageBoxAnswerer answerer;
    run.Windows->Start();
    // The count comes first because QCOMPARE leaves the test on a mismatch, so the index below
    // never reaches into an empty list.
    QCOMPARE(answerer.Texts().size(), 1);
    QVERIFY2(answerer.Texts()[0].contains("/nonexistent-ondrix-folder"), qPrintable(answerer.Texts()[0]));
    QVERIFY(run.Form1->isVisible());
  }
};

QTEST_MAIN(TestStartUp)
#include "test_start_up.moc"
