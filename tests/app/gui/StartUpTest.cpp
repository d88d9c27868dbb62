// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "app/gui/CommandLineHelpWindow.h"
#include "app/gui/DriveComboBox.h"
#include "app/gui/FileListBox.h"
#include "app/gui/FolderListBox.h"
#include "app/gui/MainWindow.h"
#include "app/gui/PlayerButtonRow.h"
#include "app/gui/PreferencesDialog.h"
#include "app/gui/TextBridge.h"

using namespace ondrix::app;
using namespace ondrix::gui;

namespace {

void Touch(const QString& path) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
}

const QString kMarkerIni = IniLines({"Frequency=4", "Stereo=False", "Quick=True", "OutputWav=True", "OutputMp3=False",
                                     "DeleteAfterCompress=False", "Sample=False", "StartSample=00:10",
                                     "EndSapmple=01:00", "InDir=", "SameDestinationDir=True", "OutDir=", "Priority=8",
                                     "BitRate=0", "VbrQuality=-1", "WholeFiles=False"});

// The program run on the offscreen display, with its settings in the folder.
// Under AddressSanitizer the leak check's tracer can crash on the threads
// that Qt leaves at exit, so it is off for this child; the windows' own
// tests check for leaks in-process.
QProcessEnvironment WindowedProgramEnvironment(const QString& folder) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("XDG_CONFIG_HOME", folder + "/config");
  const QString asan = environment.value("ASAN_OPTIONS");
  environment.insert("ASAN_OPTIONS", (asan.isEmpty() ? "" : asan + ":") + "detect_leaks=0");
  return environment;
}

QList<QWidget*> InteractiveControls(MainWindow& form) {
  return {form.MarkerColumn,   form.AboutButton,     form.PreferencesButton,
          form.CompressButton, form.SelectAllButton, form.PlayerBox};
}

}  // namespace

class StartUpTest : public QObject {
  Q_OBJECT
 private:
  QString fStartFolder = QDir::currentPath();

 private slots:
  void cleanup() { QDir::setCurrent(fStartFolder); }

  void InteractiveStartAndClose() {
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).canonicalPath();
    QVERIFY(QDir::setCurrent(path));
    TestRun run;
    QSignalSpy ended(run.Windows.get(), &DesktopRun::Ended);
    run.Windows->Start();
    QVERIFY(QTest::qWaitForWindowExposed(run.Main, kPatienceMs));
    QVERIFY(!run.Preferences->isVisible());
    QVERIFY(run.Windows->CommandLineHelp == nullptr);
    for (QWidget* control : InteractiveControls(*run.Main)) QVERIFY(control->isVisible());
    QVERIFY(run.IniExists());
    QCOMPARE(run.Main->SummaryLabel->text(), QString("Compression : 44100 Hz, Stereo,  Quick 128Kb/s"));
    QCOMPARE(run.Preferences->BitRateLabel->text(), QString("128Kb/s"));

    // The folder and the settings in force when the window closes are kept.
    QVERIFY(QDir(path).mkdir("later"));
    run.Main->MoveFolder(ToStdString(path + "/later"));
    run.State.settings.PriorityPosition = 5;
    QVERIFY(run.Main->close());
    QCOMPARE(ended.count(), 1);
    const QString ini = run.IniText();
    QVERIFY2(ini.contains("\r\nInDir=" + path + "/later\r\n"), qPrintable(ini));
    QVERIFY2(ini.contains("\r\nPriority=5\r\nMoveToTrash=False\r\nFilesAtOnce=Automatic\r\nSkipExisting="
                          "False\r\nBitRate=0\r\nVbrQuality=-1\r\nWholeFiles=False\r\nMainLeft="),
             qPrintable(ini));  // the window's place after the others
    QVERIFY(SaveScreenshot(run.Main, "form1_interactive"));
  }

  void HelpOnlyStart() {
    TestRun run({"/?", "/mono"});
    run.WriteIni(kMarkerIni);
    QSignalSpy ended(run.Windows.get(), &DesktopRun::Ended);
    run.Windows->Start();
    QVERIFY(run.Windows->CommandLineHelp != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(run.Windows->CommandLineHelp.get(), kPatienceMs));
    QVERIFY(!run.Main->isVisible());
    QVERIFY(!run.Preferences->isVisible());
    // No setting is read or applied.
    QCOMPARE(run.State.settings.RateIndex, -1);
    QVERIFY(run.State.settings.Stereo);
    QTest::mouseClick(run.Windows->CommandLineHelp->OkButton, Qt::LeftButton);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(run.IniText(), kMarkerIni);
  }

  void HelpOnlyStartMakesTheMissingSettingsFile() {
    TestRun run({"/?"});
    run.Windows->Start();
    QVERIFY(run.IniExists());
  }

  void UnattendedStartShowsTheReducedWindow() {
    // Files that are no WAVE files: nothing to compress, which the run says before it ends.
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).canonicalPath();
    for (const char* name : {"a.wav", "B.WAV", "notes.txt"}) Touch(path + "/" + name);
    TestRun run({ToStdString(path + "/*.wav"), "/mono", "/freq=2", "/nominimize"});
    run.WriteIni(kMarkerIni);
    QSignalSpy ended(run.Windows.get(), &DesktopRun::Ended);
    MessageBoxAnswerer answerer;
    run.Windows->Start();
    QVERIFY(!run.Main->PlayerButtons->isVisibleTo(run.Main));
    QTRY_COMPARE_WITH_TIMEOUT(answerer.Texts(), QStringList{"No File selected !"}, kPatienceMs);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(run.State.ExitStatus, 2);
    for (QWidget* control : InteractiveControls(*run.Main)) QVERIFY(!control->isVisibleTo(run.Main));
    for (QWidget* control : QList<QWidget*>{run.Main->DriveBox, run.Main->FolderList, run.Main->FileList,
                                            run.Main->SummaryLabel, run.Main->VersionLabel})
      QVERIFY(control->isVisibleTo(run.Main));
    QCOMPARE(run.Main->FolderList->Directory(), path);
    QCOMPARE(run.Main->FileList->Names(), (QStringList{"a.wav", "B.WAV"}));  // letter case does not split the order
    QVERIFY(run.Main->FileList->selectedItems().isEmpty());
    QCOMPARE(run.Main->SummaryLabel->text(), QString("Compression : 32000 Hz, Mono,  Quick 64Kb/s"));
    QVERIFY(run.State.Options.NoMinimize);
    // Neither read nor written.
    QCOMPARE(run.IniText(), kMarkerIni);
  }

  void UnattendedStartTakesNamedFiles() {
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).canonicalPath();
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) Touch(path + "/" + name);
    // As a shell hands over an expanded mask.
    TestRun run({ToStdString(path + "/a.wav"), ToStdString(path + "/c.wav"), "/mono"});
    MessageBoxAnswerer answerer;
    run.Windows->Start();
    QCOMPARE(run.Main->FileList->Names(), (QStringList{"a.wav", "c.wav"}));
    QVERIFY(!run.State.settings.Stereo);
  }

  void UnattendedStartStopsAtABadOption() {
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).canonicalPath();
    Touch(path + "/a.wav");
    TestRun run({ToStdString(path + "/*.wav"), "/mono", "/freq=1x", "/delete"});
    MessageBoxAnswerer answerer;
    run.Windows->Start();
    QCOMPARE(answerer.Texts(), QStringList{"'1x' is not a valid integer value"});
    // The run ends as the terminal's would, nothing compressed; the options before the bad one held.
    QVERIFY(!run.Main->isVisible());
    QCOMPARE(run.State.ExitStatus, 2);
    QVERIFY(run.Main->FileList->selectedItems().isEmpty());
    QVERIFY(!QFile::exists(path + "/a!.wav"));
    QVERIFY(!run.State.settings.Stereo);
    QVERIFY(!run.State.settings.DeleteAfterCompress);
    QVERIFY(run.Main->SummaryLabel->text().isEmpty());
  }

  // The program itself on a display, with a file it cannot read: the others are
  // compressed, the summary goes to standard error, the status is the terminal's.
  void ProgramEndsWithTheTerminalsExitStatus() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).canonicalPath();
    MakePcmFile(ToStdString(path + "/take.wav"), 0.3);
    MakeJunkFile(ToStdString(path + "/broken.wav"));
    QProcess program;
    QProcessEnvironment environment = WindowedProgramEnvironment(path);
    environment.remove("DBUS_SESSION_BUS_ADDRESS");  // no desktop to notify
    program.setProcessEnvironment(environment);
    program.start(ONDRIX_PROGRAM, {path + "/*.wav"});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QString said = QString::fromUtf8(program.readAllStandardError());
    // Said as the terminal says it, by the same unattended run.
    QVERIFY2(said.contains("ondrix: 1 of 2 files compressed at 128 kbit/s, 1 failed\n"), qPrintable(said));
    QVERIFY2(said.contains(path + "/broken.wav: "), qPrintable(said));
    QVERIFY(QFile::exists(path + "/take!.wav"));
  }

  // The program itself on a display: it compresses and closes by itself.
  void ProgramRunsUnattendedOnADisplay() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).canonicalPath();
    QVERIFY(QDir(path).mkdir("music"));
    MakePcmFile(ToStdString(path + "/music/take.wav"), 0.5);
    QProcess program;
    program.setProcessEnvironment(WindowedProgramEnvironment(path));
    program.start(ONDRIX_PROGRAM, {path + "/music/*.wav", "/mono"});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const FileInfo output = ReadFileInfo(ToStdString(path + "/music/take!.wav"));
    QVERIFY(output.Readable && output.FormatTag == 85 && output.FactValid);
    // The missing settings file was made with the defaults, not with the options.
    QFile ini(path + "/config/Ondrix/Ondrix.ini");
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(ini.readAll().contains("\r\nStereo=True\r\n"));
  }

  // An unattended start that cannot begin says why, naming the folder or the
  // mask, and ends with the terminal's exit status.
  void UnattendedStartThatCannotBegin_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("named");
    QTemporaryDir empty;
    QTest::newRow("missing folder") << "/nonexistent-ondrix-folder/*.wav"
                                    << "/nonexistent-ondrix-folder";
    QTest::newRow("mask matches nothing") << "<empty>/*.flac"
                                          << "*.flac";
  }
  void UnattendedStartThatCannotBegin() {
    QFETCH(QString, source);
    QFETCH(QString, named);
    QTemporaryDir empty;
    source.replace("<empty>", QDir(empty.path()).canonicalPath());
    TestRun run({ToStdString(source)});
    QSignalSpy ended(run.Windows.get(), &DesktopRun::Ended);
    MessageBoxAnswerer answerer;
    run.Windows->Start();
    QCOMPARE(answerer.Texts().size(), 1);
    QVERIFY2(answerer.Texts()[0].contains(named), qPrintable(answerer.Texts()[0]));
    QCOMPARE(ended.count(), 1);
    QVERIFY(!run.Main->isVisible());
    QCOMPARE(run.State.ExitStatus, 2);
  }
};

QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
