// SPDX-License-Identifier: GPL-3.0-or-later
// "Compress" in the main window runs the core's batch over the selected files;
// an unattended start runs it at once and ends the program after it.
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "GuiTesting.h"
#include "TestAudio.h"
#include "app/core/Batch.h"
#include "app/core/FileList.h"
#include "app/gui/FileListBox.h"
#include "app/gui/MainWindow.h"
#include "app/gui/PreferencesDialog.h"
#include "app/gui/TextBridge.h"
#include "codecs/Mp3Frames.h"
#include "wave/WaveFileStream.h"

using namespace ondrix::app;
using namespace ondrix::codecs;
using namespace ondrix::gui;
using namespace ondrix::stream;
using namespace ondrix::wave;

namespace {

// A WAVE file holding MPEG Layer-3 data with a valid fact.
bool IsMp3Wave(const QString& path) {
  // An unreadable file gives false, so an output that is missing fails the caller's QVERIFY.
  const FileInfo info = ReadFileInfo(ToStdString(path));
  return info.Readable && info.FormatTag == 85 && info.FactValid;
}

// The bit rate of the first frame in the "data" chunk of an MPEG Layer-3
// WAVE file; 0 when there is none.
unsigned FirstFrameKbit(const QString& path) {
  const std::unique_ptr<WaveFileStream> file = WaveFileStream::OpenRead(ToStdString(path), nullptr);
  std::uint8_t header[4] = {};
  // The header must be the very first four bytes of the stream: nothing searches further on, and a
  // shorter read counts as no frame.
  if (!file || file->Read(MakeBlock(header, 4)) != 4) return 0;
  const std::optional<Mp3FrameHeader> frame = parseFrameHeader(header);
  return frame ? frame->kbitPerSec : 0;
}

}  // namespace

// Runs the program over real files in a temporary folder and judges it by the files it leaves.
// Interactive tests make that folder current, start a TestRun and press the window's buttons, then
// wait until batch() is no longer busy; unattended ones pass arguments and wait for
// DesktopRun::Ended. A MessageBoxAnswerer is set up before the step that may raise a box, and its
// recorded texts show whether one came.
class CompressTest : public QObject {
  Q_OBJECT
 private:
  // Read when the test object is built, before a test changes the current folder.
  QString fStartFolder = QDir::currentPath();

 private slots:
  // QTest calls this after each test and data row, a failed one too, so the next does not begin in
  // a temporary folder that is already gone.
  void cleanup() { QDir::setCurrent(fStartFolder); }

  void CompressTheSelectedFiles() {
    QTemporaryDir dir;
    // Resolves symbolic links in the temporary path, since tests here compare whole paths as text.
    const QString path = QDir(dir.path()).canonicalPath();
    MakePcmFile(ToStdString(path + "/a.wav"), 1.0);
    MakePcmFile(ToStdString(path + "/b.wav"), 0.5);
    MakeMp3WaveFile(ToStdString(path + "/old.wav"), true);
    // Has to come before Start(): this run gets no arguments, so the current folder decides which
    // files the window lists.
    QDir::setCurrent(path);
    TestRun run;
    run.Windows->Start();
    MainWindow& form = *run.Main;
    MessageBoxAnswerer answerer;
    QTest::mouseClick(form.SelectAllButton, Qt::LeftButton);
    QTest::mouseClick(form.CompressButton, Qt::LeftButton);
    // The click only starts the batch; the QTRY macro below keeps the event loop turning while it
    // works.
    QVERIFY(form.batch().Busy());
    QTRY_VERIFY_WITH_TIMEOUT(!form.batch().Busy(), kPatienceMs);
    QVERIFY(answerer.Texts().isEmpty());
    QVERIFY(form.isEnabled());
    // Two of the three files: old.wav already holds MPEG Layer-3 data and is not compressed again.
    QCOMPARE(form.batch().Outcome().Compressed, 2);
    QVERIFY(IsMp3Wave(path + "/a!.wav"));
    QVERIFY(IsMp3Wave(path + "/b!.wav"));
    QVERIFY(QFile::exists(path + "/a.wav"));
    // The folder was read again, with the new files marked.
    QCOMPARE(form.FileList->Names(), (QStringList{"a!.wav", "a.wav", "b!.wav", "b.wav", "old.wav"}));
    QStringList markers;
    for (int row = 0; row < form.MarkerColumn->count(); ++row) markers << form.MarkerColumn->item(row)->text();
    // Row for row with the names above: a!.wav, b!.wav and old.wav are compressed and show "!",
    // the two PCM sources "w".
    QCOMPARE(markers, (QStringList{"!", "w", "!", "w", "!"}));
  }

  // The bit rate chosen in the preferences is the one the frames are written at.
  void ThePreferencesBitRateIsWritten() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).canonicalPath();
    MakePcmFile(ToStdString(path + "/a.wav"), 0.5);
    QDir::setCurrent(path);
    TestRun run;
    run.Windows->Start();
    MainWindow& form = *run.Main;
    form.ShowPreferences();
    PreferencesDialog* prefs = run.Preferences;
    QVERIFY(QTest::qWaitForWindowExposed(prefs, kPatienceMs));
    // findText() gives -1 for an entry that is not there, which would leave the box without a
    // choice.
    prefs->BitRateBox->setCurrentIndex(prefs->BitRateBox->findText("192 kbit/s"));
    MessageBoxAnswerer answerer;
    QTest::mouseClick(prefs->OkButton, Qt::LeftButton);
    // Shows that OK carried the new rate into the main window before any file is written.
    QCOMPARE(form.SummaryLabel->text(), QString("Compression : 44100 Hz, Stereo,  Quick 192Kb/s"));
    QTest::mouseClick(form.SelectAllButton, Qt::LeftButton);
    QTest::mouseClick(form.CompressButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form.batch().Busy(), kPatienceMs);
    QVERIFY2(answerer.Texts().isEmpty(), qPrintable(answerer.Texts().join("; ")));
    QCOMPARE(form.batch().Outcome().Compressed, 1);
    // Taken from the written frame and not from the settings, so it proves what the encoder was
    // really given.
    QCOMPARE(FirstFrameKbit(path + "/a!.wav"), 192U);
  }

  // The first row has an output but no selection, the second a selection but no output, so each
  // can meet only its own refusal.
  void NothingToCompress_data() {
    QTest::addColumn<bool>("bothOutputsOff");
    QTest::addColumn<QString>("message");
    QTest::newRow("no file selected") << false << QString(NoFileSelectedText);
    QTest::newRow("no output chosen") << true << QString(NoOutputText);
  }
  void NothingToCompress() {
    QFETCH(bool, bothOutputsOff);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).canonicalPath();
    MakePcmFile(ToStdString(path + "/a.wav"), 0.2);
    QDir::setCurrent(path);
    TestRun run;
    run.Windows->Start();
    MainWindow& form = *run.Main;
    if (bothOutputsOff) {
      // Changed after Start(), directly in the run's state. Only the WAVE output is switched off,
      // so the row relies on MP3 output being off by default.
      run.State.settings.OutputWav = false;
      QTest::mouseClick(form.SelectAllButton, Qt::LeftButton);
    }
    MessageBoxAnswerer answerer;
    QTest::mouseClick(form.CompressButton, Qt::LeftButton);
    // Comparing the whole list also proves that the message came once and alone.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.Texts(), QStringList{message}, kPatienceMs);
    QVERIFY(!form.batch().Busy());
    QCOMPARE(QDir(path).entryList(QDir::Files), QStringList{"a.wav"});
  }

  // A selection of already compressed files alone, with MP3 output on, makes
  // their raw copies instead of refusing to start.
  void OnlyAlreadyCompressedFilesAreCopied() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).canonicalPath();
    MakeMp3WaveFile(ToStdString(path + "/old.wav"), true);
    QDir::setCurrent(path);
    TestRun run;
    run.Windows->Start();
    MainWindow& form = *run.Main;
    // Must be set before the click on SelectAllButton: with MP3 output off, the selection rules
    // take already compressed files out again.
    run.State.settings.OutputMp3 = true;
    QTest::mouseClick(form.SelectAllButton, Qt::LeftButton);
    MessageBoxAnswerer answerer;
    QTest::mouseClick(form.CompressButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form.batch().Busy(), kPatienceMs);
    QVERIFY(answerer.Texts().isEmpty());
    QCOMPARE(form.batch().Outcome().Copied, 1);
    QCOMPARE(QDir(path).entryList(QDir::Files), (QStringList{"old.mp3", "old.wav"}));
    QVERIFY(QFileInfo(path + "/old.mp3").size() > 0);
  }

  void UnattendedStartCompressesAndEnds() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).canonicalPath();
    QVERIFY(QDir(path).mkdir("out"));
    MakePcmFile(ToStdString(path + "/one.wav"), 0.5);
    // The suffix in capitals checks that the mask "*.wav" matches whatever the case, and that the
    // output keeps the source's spelling.
    MakePcmFile(ToStdString(path + "/TWO.WAV"), 0.5);
    TestRun run({ToStdString(path + "/*.wav"), "/mono", "/outputboth", ToStdString("/dest=" + path + "/out")});
    const QString ini = IniLines({"Frequency=1"});
    run.WriteIni(ini);
    // Set up before Start(), so that an end signalled early is counted too.
    QSignalSpy ended(run.Windows.get(), &DesktopRun::Ended);
    MessageBoxAnswerer answerer;
    run.Windows->Start();
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kPatienceMs);
    QVERIFY(answerer.Texts().isEmpty());
    QVERIFY(!run.Main->isVisible());
    QVERIFY(IsMp3Wave(path + "/out/one.wav"));
    QVERIFY(IsMp3Wave(path + "/out/TWO.WAV"));
    // With both outputs on, the raw file's name adds "!s" to that of the WAVE output: out/one.wav
    // goes with one!s.mp3, while beside the source one!.wav goes with one!!s.mp3.
    QVERIFY(QFile::exists(path + "/out/one!s.mp3"));
    QVERIFY(QFile::exists(path + "/one.wav"));
    // The options given for this run must not find their way into the saved settings.
    QCOMPARE(run.IniText(), ini);
  }

  // An output of Ondrix named whole, on a display too, gets its raw copy.
  void UnattendedStartCopiesAnOutputNamedWhole() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).canonicalPath();
    MakeMp3WaveFile(ToStdString(path + "/a!.wav"), true);
    // The name is given whole on purpose: earlier outputs that a mask merely happens to match are
    // not copied, as the last test shows.
    TestRun run({ToStdString(path + "/a!.wav"), "/outputmp3"});
    run.WriteIni(IniLines({}));
    QSignalSpy ended(run.Windows.get(), &DesktopRun::Ended);
    MessageBoxAnswerer answerer;
    run.Windows->Start();
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 60000);
    QVERIFY(answerer.Texts().isEmpty());
    QCOMPARE(run.State.ExitStatus, 0);
    QCOMPARE(run.Main->batch().Outcome().Copied, 1);
    QCOMPARE(QDir(path).entryList(QDir::Files), (QStringList{"a!.mp3", "a!.wav"}));
  }

  // With a display too, /recursive takes the subfolders (not hidden ones) and
  // makes their tree again under a destination it creates, and --report
  // leaves the JSON report.
  void UnattendedStartTakesATreeAndLeavesItsReport() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).canonicalPath();
    // Only the input tree is made; "out" is left for the run to create.
    QVERIFY(QDir(path).mkpath("in/live/2019"));
    QVERIFY(QDir(path).mkpath("in/.cache"));
    MakePcmFile(ToStdString(path + "/in/live/2019/gig.wav"), 0.5);
    MakePcmFile(ToStdString(path + "/in/.cache/old.wav"), 0.5);
    TestRun run({ToStdString(path + "/in/*.wav"), "-r", "--dest=" + ToStdString(path + "/out/mp3"),
                 "--report=" + ToStdString(path + "/run.json")});
    run.WriteIni(IniLines({}));
    QSignalSpy ended(run.Windows.get(), &DesktopRun::Ended);
    MessageBoxAnswerer answerer;
    run.Windows->Start();
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kPatienceMs);
    QVERIFY(answerer.Texts().isEmpty());
    QCOMPARE(run.State.ExitStatus, 0);
    QVERIFY(IsMp3Wave(path + "/out/mp3/live/2019/gig.wav"));
    QVERIFY(!QFile::exists(path + "/out/mp3/.cache"));
    QFile file(path + "/run.json");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject report = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(report["exit_status"].toInt(), 0);
    QCOMPARE(report["settings"].toObject()["recursive"].toBool(), true);
    const QJsonArray files = report["files"].toArray();
    // The file in the hidden folder is not reported at all, not even as skipped.
    QCOMPARE(files.size(), 1);
    // The source is given relative to the folder of the mask, so "in" does not appear; the output
    // below has its full path.
    QCOMPARE(files[0].toObject()["source"].toString(), QString("live/2019/gig.wav"));
    QCOMPARE(files[0].toObject()["status"].toString(), QString("compressed"));
    QCOMPARE(files[0].toObject()["outputs"].toArray()[0].toString(), path + "/out/mp3/live/2019/gig.wav");
  }

  // Files that these sources did not make, at the names of their outputs,
  // are asked about once, listed with what made them: replace them, skip
  // their sources, or start nothing.
  void FilesInTheWayAreAskedAboutOnce_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("replace") << int(QMessageBox::Yes);
    QTest::newRow("skip those files") << int(QMessageBox::No);
    QTest::newRow("cancel") << int(QMessageBox::Cancel);
  }
  void FilesInTheWayAreAskedAboutOnce() {
    QFETCH(int, answer);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).canonicalPath();
    QVERIFY(QDir(path).mkdir("out"));
    MakePcmFile(ToStdString(path + "/a.wav"), 0.5);
    // b.wav has nothing in its way, so it shows what each answer means for the other files.
    MakePcmFile(ToStdString(path + "/b.wav"), 0.5);
    MakeMp3WaveFile(ToStdString(path + "/out/a.wav"), true);  // the user's own
    QFile users(path + "/out/a.wav");
    QVERIFY(users.open(QIODevice::ReadOnly));
    const QByteArray before = users.readAll();
    // Closed so that it can be opened again after the run and read from its start.
    users.close();
    TestRun run({ToStdString(path + "/*.wav"), ToStdString("/dest=" + path + "/out")});
    run.WriteIni(IniLines({}));
    QSignalSpy ended(run.Windows.get(), &DesktopRun::Ended);
    MessageBoxAnswerer answerer(static_cast<QMessageBox::StandardButton>(answer));
    run.Windows->Start();
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kPatienceMs);
    QCOMPARE(answerer.Texts(), QStringList{ReplaceQuestionText});
    QCOMPARE(answerer.InformativeTexts(),
             QStringList{path +
                         "/out/a.wav exists, not made by Ondrix or by a version that recorded no source; it is kept"});
    QVERIFY(users.open(QIODevice::ReadOnly));
    // Yes gives new bytes, out/b.wav and status 0; No gives the old bytes, out/b.wav and status 0;
    // Cancel gives the old bytes, no out/b.wav and status 2.
    const bool replaced = users.readAll() != before;
    QCOMPARE(replaced, answer == QMessageBox::Yes);
    QCOMPARE(QFile::exists(path + "/out/b.wav"), answer != QMessageBox::Cancel);
    // Skipped at the user's word is no failure; cancelled, nothing started.
    QCOMPARE(run.State.ExitStatus, answer == QMessageBox::Cancel ? 2 : 0);
    // Changed bytes alone would not prove a sound file, so the replacement is read as a WAVE file
    // too.
    if (answer == QMessageBox::Yes) QVERIFY(IsMp3Wave(path + "/out/a.wav"));
    QVERIFY(QFile::exists(path + "/a.wav"));
  }

  // Run again beside its sources, an unattended start takes the earlier
  // outputs for what they are: never copied into raw files of their own.
  void UnattendedStartRunAgainLeavesEarlierOutputs() {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).canonicalPath();
    MakePcmFile(ToStdString(path + "/one.wav"), 0.5);
    // Each round builds its own TestRun, so the second begins like a new start of the program, now
    // with one!.wav also matching the mask.
    for (int round = 0; round < 2; ++round) {
      TestRun run({ToStdString(path + "/*.wav"), "/outputboth"});
      run.WriteIni(IniLines({}));
      QSignalSpy ended(run.Windows.get(), &DesktopRun::Ended);
      MessageBoxAnswerer answerer;
      run.Windows->Start();
      QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kPatienceMs);
      // Holds in both rounds: meeting its own earlier outputs is no failure.
      QCOMPARE(run.State.ExitStatus, 0);
    }
    // The exact list is the proof: had the second round taken one!.wav for a source, a further
    // file would stand here.
    QCOMPARE(QDir(path).entryList(QDir::Files), (QStringList{"one!!s.mp3", "one!.wav", "one.wav"}));
    QVERIFY(IsMp3Wave(path + "/one!.wav"));
  }
};

QTEST_MAIN(CompressTest)
#include "CompressTest.moc"
