// SPDX-License-Identifier: GPL-3.0-or-later
// The progress window over real batches of generated WAVE files, started from
// the main window or unattended: its figures from a controlled clock, pause and
// resume, the interruption and its question, the worker's real priority with
// and without the privilege to raise it, the batch's messages.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "GuiTesting.h"
#include "TestAudio.h"
#include "WithoutCapabilities.h"
#include "app/cli/DemoAudio.h"
#include "app/core/Batch.h"
#include "app/core/Estimates.h"
#include "app/core/FileList.h"
#include "app/gui/BatchSummaryDialog.h"
#include "app/gui/ClickableLabel.h"
#include "app/gui/FileListBox.h"
#include "app/gui/MainWindow.h"
#include "app/gui/PercentBar.h"
#include "app/gui/PreviewChain.h"
#include "app/gui/ProgressWindow.h"
#include "app/gui/TextBridge.h"
#include "app/gui/WindowLook.h"
#include "stream/Range.h"
#include "stream/Stream.h"
#include "wave/WaveFileStream.h"
#include "wave/WaveStreamFormat.h"

using namespace ondrix::app;
using namespace ondrix::cli;
using namespace ondrix::gui;
using namespace ondrix::stream;
using namespace ondrix::wave;

namespace {

using std::chrono::seconds;

constexpr double kSeconds = 5.0;
constexpr qint64 kFileBytes = 5 * 44100 * 4;  // data bytes of one generated file

bool IsMp3Wave(const QString& path) {
  const FileInfo info = ReadFileInfo(ToStdString(path));
  return info.Readable && info.FormatTag == 85 && info.FactValid;
}

// The fact of an MPEG Layer-3 WAVE file (the samples its encoder was given);
// -1 when it is no such file.
qint64 Mp3WaveFact(const QString& path) {
  const std::unique_ptr<WaveStreamFormat> format = WaveFileStream::ReadFormat(ToStdString(path));
  if (format == nullptr || format->Format().FormatTag() != 85) return -1;
  return format->Fact().SampleLength();
}

// Bytes of 16-bit PCM that the file decodes to; -1 when it cannot be read.
qint64 DecodedBytes(const QString& path) {
  PreviewChain chain = OpenPreviewChain(ToStdString(path));
  if (!chain.stream) return -1;
  std::vector<std::uint8_t> block(65536);
  qint64 total = 0;
  for (;;) {
    const std::int64_t count = chain.stream->Read(MakeBlock(block.data(), static_cast<std::int64_t>(block.size())));
    if (count < 0) return -1;
    if (count == 0) return total;
    total += count;
  }
}

// A notifier that keeps each notification's line, taken as by the way given.
DesktopNotifier Recorder(QStringList& notices, NoticeWay way = NoticeWay::Service) {
  return [&notices, way](const QString&, const QString& text) {
    notices << text;
    return way;
  };
}

// A folder of generated files and the run's windows over it.
struct BatchRun {
  // folder: a folder of that name in the temporary one holds the files.
  explicit BatchRun(const QStringList& names, const std::vector<std::string>& arguments = {},
                    const QString& folder = {}) {
    Path = QDir(Dir.path()).canonicalPath();
    if (!folder.isEmpty()) {
      Path += "/" + folder;
      QDir().mkpath(Path);
    }
    for (const QString& name : names) MakePcmFile(ToStdString(Path + "/" + name), kSeconds);
    QDir::setCurrent(Path);
    std::vector<std::string> line;
    for (const std::string& argument : arguments)
      line.push_back(argument == "$" ? ToStdString(Path + "/*.wav") : argument);
    Run = std::make_unique<TestRun>(line);
    Progress = Run->Windows->Progress.get();
  }
  // The interactive start, all files selected, the worker at normal priority,
  // one file at a time unless filesAtOnce says otherwise.
  void StartInteractive(int filesAtOnce = 1) {
    Run->Windows->Start();
    Run->State.settings.PriorityPosition = 5;
    Run->State.settings.FilesAtOnce = filesAtOnce;
    QTest::mouseClick(Run->Main->SelectAllButton, Qt::LeftButton);
  }
  void Compress() { QTest::mouseClick(Run->Main->CompressButton, Qt::LeftButton); }
  Batch& batch() { return Run->Main->batch(); }
  // Waits until every paused worker stands at its gate; positions then hold.
  bool AllHeld() {
    return QTest::qWaitFor(
        [this] { return batch().WorkersHeld() > 0 && batch().WorkersHeld() == batch().Snapshot().FilesInFlight; },
        kPatienceMs);
  }
  // The position once held; -1 when the workers never got to their gates.
  qint64 SettledPosition() { return AllHeld() ? batch().Progress().Position : -1; }
  QString File(const QString& name) const { return Path + "/" + name; }

  QTemporaryDir Dir;
  QString Path;
  std::unique_ptr<TestRun> Run;
  ProgressWindow* Progress;
};

// Each word of the summary's rows counts as many rows as the counts say it does.
void CountsAgreeWithRows(const BatchSummaryDialog& summary) {
  const QString counts = summary.CountsLabel->text();
  QMap<QString, int> rows;
  for (int row = 0; row < summary.FileList->topLevelItemCount(); ++row) {
    const QString word = summary.FileList->topLevelItem(row)->text(0);
    if (word != "warning") ++rows[word];  // a warning is a note, not a file
  }
  for (const char* word : {"skipped", "failed", "cut short", "not started"}) {
    const QRegularExpression figure(QString("(\\d+) %1").arg(word));
    const QRegularExpressionMatch match = figure.match(counts);
    const int counted = match.hasMatch() ? match.captured(1).toInt() : 0;
    QVERIFY2(counted == rows.value(word),
             qPrintable(counts + ": rows " + QString(word) + " " + QString::number(rows.value(word))));
  }
}

}  // namespace

class BatchControlTest : public QObject {
  Q_OBJECT
 private:
  QString fStartFolder = QDir::currentPath();

 private slots:
  void cleanup() { QDir::setCurrent(fStartFolder); }

  void FiguresPauseAndResume() {
    BatchRun b({"a.wav", "b.wav"});
    b.StartInteractive();
    ProgressWindow& form = *b.Progress;
    b.Compress();
    QVERIFY(form.isVisible());
    // The window's clock: 100 s into the batch, then as the test moves it.
    const auto start = b.batch().State().StartTime;
    int clockSeconds = 100;
    form.SetClock(
        {[start, &clockSeconds] { return start + seconds(clockSeconds); }, [] { return std::time_t{1'700'000'000}; }});
    QTest::mouseClick(form.PauseButton, Qt::LeftButton);
    QVERIFY(!b.Run->Main->isEnabled());
    // The paths whole in the tooltips; the labels keep the names whole
    // however long the temporary folder's path.
    QCOMPARE(form.SourceLabel->toolTip(), b.File("a.wav"));
    QCOMPARE(form.DestLabel->toolTip(), b.File("a!.wav"));
    QVERIFY2(form.SourceLabel->text().endsWith("/a.wav"), qPrintable(form.SourceLabel->text()));
    QVERIFY2(form.DestLabel->text().endsWith("/a!.wav"), qPrintable(form.DestLabel->text()));
    QVERIFY2(form.TrayIcon->toolTip().endsWith("% - 1 of 2 - Ondrix"), qPrintable(form.TrayIcon->toolTip()));
    QCOMPARE(form.windowTitle(), form.TrayIcon->toolTip());
    QCOMPARE(b.Run->Main->windowTitle(), form.TrayIcon->toolTip());  // the taskbar entry of the program
    QVERIFY(form.BatchBar->isVisible());
    QCOMPARE(form.TrayPicture(), QString("PAUSE"));

    // The worker holds between two blocks; the figures follow its position and the clock.
    const qint64 position = b.SettledPosition();
    QVERIFY2(position > 0 && position < kFileBytes, "the pause came before the end of the first file");
    QCOMPARE(position % 8000, 0);
    QTest::qWait(200);
    QCOMPARE(b.batch().Progress().Position, position);
    QVERIFY(!QFile::exists(b.File("b!.wav")));
    form.RefreshProgress();
    const qint64 done = position + 1;
    QCOMPARE(form.FileBar->Progress(), int(done * 100 / kFileBytes));
    QCOMPARE(form.BatchBar->Progress(), int(done * 100 / (2 * kFileBytes)));
    const double perByte = 100.0 / double(done);
    QCOMPARE(form.RemainingLabel->text(), ToQString(DurationText(perByte * double(2 * kFileBytes - done))));
    QCOMPARE(form.TotalLabel->text(), ToQString(DurationText(perByte * double(2 * kFileBytes))));
    form.SwitchTotalAndEndTime();
    QCOMPARE(form.TotalLabel->text(),
             ToQString(ClockTimeText(1'700'000'000 + std::llround(perByte * double(2 * kFileBytes - done)))));
    form.SwitchTotalAndEndTime();
    QCOMPARE(form.TotalLabel->text(), ToQString(TimeRatioText(100.0 / (double(done) / (44100 * 4)))));
    // Time spent paused is no work: 30 s later the estimates have not moved.
    form.SwitchTotalAndEndTime();
    clockSeconds = 130;
    form.RefreshProgress();
    QCOMPARE(form.RemainingLabel->text(), ToQString(DurationText(perByte * double(2 * kFileBytes - done))));
    QCOMPARE(form.TotalLabel->text(), ToQString(DurationText(perByte * double(2 * kFileBytes))));

    MessageBoxAnswerer answerer;
    QTest::mouseClick(form.PauseButton, Qt::LeftButton);
    QCOMPARE(form.TrayPicture(), QString("RECORD"));
    QTRY_VERIFY_WITH_TIMEOUT(!b.batch().Busy(), kPatienceMs);
    QVERIFY(answerer.Texts().isEmpty());
    QCOMPARE(form.TrayIcon->toolTip(), QString("Ondrix"));  // the batch is over
    QCOMPARE(b.Run->Main->windowTitle(), QString("Ondrix"));
    QVERIFY(!form.isVisible());
    QVERIFY(b.Run->Main->isEnabled());
    QCOMPARE(b.batch().Outcome().Compressed, 2);
    for (const char* name : {"a!.wav", "b!.wav"}) {
      QVERIFY(IsMp3Wave(b.File(name)));
      QVERIFY(DecodedBytes(b.File(name)) >= kFileBytes);  // every sample, with the encoder's delay and padding
    }
  }

  void InterruptAndTheQuestion_data() {
    QTest::addColumn<bool>("keep");
    QTest::addColumn<bool>("mp3Only");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("No") << false << false << QStringList{"a.wav", "b.wav"};
    QTest::newRow("Yes") << true << false << QStringList{"a!.wav", "a.wav", "b.wav"};
    QTest::newRow("Yes, MP3 only") << true << true << QStringList{"a!!s.mp3", "a.wav", "b.wav"};
  }
  void InterruptAndTheQuestion() {
    QFETCH(bool, keep);
    QFETCH(bool, mp3Only);
    QFETCH(QStringList, files);
    BatchRun b({"a.wav", "b.wav"});
    b.StartInteractive();
    b.Run->State.settings.DeleteAfterCompress = true;  // never after an interruption
    if (mp3Only) {
      b.Run->State.settings.OutputWav = false;
      b.Run->State.settings.OutputMp3 = true;
    }
    ProgressWindow& form = *b.Progress;
    b.Compress();
    // The pause comes once the worker has given the encoder its first block
    // (it has read a second one): a pause before that leaves nothing to save.
    // Watched closely: the whole file takes a few tens of milliseconds.
    QElapsedTimer waited;
    waited.start();
    while (b.batch().Progress().Position <= FileWorker::BlockSize && waited.elapsed() < kPatienceMs)
      QCoreApplication::processEvents();
    form.PauseOrResume();
    const qint64 position = b.SettledPosition();
    QVERIFY2(position > 0 && position < kFileBytes, "the pause came before the end of the first file");
    MessageBoxAnswerer answerer(keep ? QMessageBox::Yes : QMessageBox::No);
    // Closing a paused window resumes the worker, then stops it.
    QVERIFY(form.close());
    QCOMPARE(ShownText(form.PauseButton->text()), QString("Pause"));
    QTRY_VERIFY_WITH_TIMEOUT(!b.batch().Busy(), kPatienceMs);
    QCOMPARE(answerer.Texts(), QStringList{"Compression Interupted.  Do you want to save anyway ?"});
    QCOMPARE(answerer.Icons(), QList<QMessageBox::Icon>{QMessageBox::Warning});
    QVERIFY(!form.isVisible());
    QVERIFY(b.Run->Main->isEnabled());
    QVERIFY(b.Run->Main->isVisible());
    QCOMPARE(QDir(b.Path).entryList(QDir::Files, QDir::Name), files);
    if (keep && !mp3Only) {
      // Its fact counts what its encoder was given, at most what the worker
      // had read by the pause (nothing, when the pause held it before its first write).
      const qint64 fact = Mp3WaveFact(b.File("a!.wav"));
      QVERIFY2(fact >= 0 && fact * 4 <= position, qPrintable(QString::number(fact)));
      // Only what the worker had read by the pause is written (closing stops it
      // before it resumes), plus the encoder's delay and at most two frames of
      // padding: the part compressed before the interruption, not the file.
      const qint64 decoded = DecodedBytes(b.File("a!.wav"));
      QVERIFY2(decoded >= 0 && decoded <= position + 4 * (1105 + 2 * 1152),
               "the part compressed before the interruption");
    }
    if (mp3Only) QVERIFY(QFileInfo(b.File("a!!s.mp3")).size() > 0);
  }

  // Two of three files at once: the file gauge and the captions follow the
  // one that started first, the batch's figures count both, the tray counts
  // files done; the pause holds both, and the close asks once for both, each
  // named, while the third file is never started.
  void SeveralFilesAtOnce() {
    BatchRun b({"a.wav", "b.wav", "c.wav"});
    b.StartInteractive(2);
    b.Run->State.settings.DeleteAfterCompress = true;  // never after an interruption
    ProgressWindow& form = *b.Progress;
    b.Compress();
    form.PauseOrResume();
    const BatchSnapshot atPause = b.batch().Snapshot();
    QCOMPARE(atPause.FilesInFlight, 2);
    // A worker busy with a block when the pause came reads one more, then waits.
    QVERIFY(b.AllHeld());
    BatchSnapshot held = b.batch().Snapshot();
    QCOMPARE(held.FilesInFlight, 2);
    QCOMPARE(held.FilesDone, 0);
    QVERIFY(held.Progress.Position - atPause.Progress.Position <= 8000);
    QVERIFY(held.Progress.OtherFilesBytes - atPause.Progress.OtherFilesBytes <= 8000);
    QVERIFY(held.Progress.Position < kFileBytes && held.Progress.OtherFilesBytes < kFileBytes);
    QVERIFY(!QFile::exists(b.File("c!.wav")));
    QCOMPARE(form.SourceLabel->toolTip(), b.File("a.wav"));
    QCOMPARE(form.DestLabel->toolTip(), b.File("a!.wav"));
    QVERIFY2(form.TrayIcon->toolTip().endsWith(" - 0 of 3 done - Ondrix"), qPrintable(form.TrayIcon->toolTip()));
    // The gauges from one reading that held still across the refresh.
    for (int look = 0; look < 20; ++look) {
      held = b.batch().Snapshot();
      form.RefreshProgress();
      const BatchSnapshot after = b.batch().Snapshot();
      if (after.Progress.Position == held.Progress.Position &&
          after.Progress.OtherFilesBytes == held.Progress.OtherFilesBytes)
        break;
      QTest::qWait(100);
    }
    const qint64 first = held.Progress.Position + 1;
    QCOMPARE(form.FileBar->Progress(), int(first * 100 / kFileBytes));
    QCOMPARE(form.BatchBar->Progress(), int((first + held.Progress.OtherFilesBytes) * 100 / (3 * kFileBytes)));

    MessageBoxAnswerer answerer(QMessageBox::Yes);
    QVERIFY(form.close());
    QTRY_VERIFY_WITH_TIMEOUT(!b.batch().Busy(), kPatienceMs);
    QCOMPARE(answerer.Texts(), QStringList{"Compression Interupted.  Do you want to save anyway ?"});
    QCOMPARE(answerer.InformativeTexts(), QStringList{b.File("a.wav") + "\n" + b.File("b.wav")});
    QCOMPARE(QDir(b.Path).entryList(QDir::Files, QDir::Name),
             (QStringList{"a!.wav", "a.wav", "b!.wav", "b.wav", "c.wav"}));
    // Each partial output's fact counts what its encoder was given (nothing,
    // when the pause held a worker before its first write), never the whole
    // source's length.
    for (const char* name : {"a!.wav", "b!.wav"}) {
      const qint64 fact = Mp3WaveFact(b.File(name));
      QVERIFY2(fact >= 0 && fact * 4 < kFileBytes, qPrintable(QString::number(fact)));
    }
    const std::vector<FileRecord>& files = b.batch().Outcome().Files;
    QCOMPARE(files.size(), std::size_t{2});
    for (const FileRecord& file : files) QCOMPARE(file.Status, FileStatus::Interrupted);
    // The summary says what the interruption stopped: both cut short, kept, and the third never started.
    const BatchSummaryDialog& summary = *b.Run->Main->SummaryDialog;
    QVERIFY(summary.isVisible());
    QCOMPARE(summary.CountsLabel->text(),
             QString("0 compressed, 0 copied, 0 skipped, 0 failed, interrupted: 2 cut short, 1 not started"));
    QCOMPARE(summary.FileList->topLevelItemCount(), 3);
    const QStringList rows[] = {{"cut short", "a.wav", "stopped by the interruption; the part compressed was kept"},
                                {"cut short", "b.wav", "stopped by the interruption; the part compressed was kept"},
                                {"not started", "c.wav", "not started: the batch was interrupted"}};
    for (int row = 0; row < 3; ++row)
      for (int column = 0; column < 3; ++column)
        QCOMPARE(summary.FileList->topLevelItem(row)->text(column), rows[row][column]);
    CountsAgreeWithRows(summary);
    SaveScreenshot(b.Run->Main->SummaryDialog, "summary_interrupted");
  }

  // A close of the main window during a batch is the interruption: the question
  // comes, the source is kept, and once it is answered the program closes.
  void ClosingTheMainWindowInterrupts() {
    BatchRun b({"a.wav", "b.wav"});
    b.StartInteractive();
    b.Run->State.settings.DeleteAfterCompress = true;
    b.Compress();
    b.Progress->PauseOrResume();
    QVERIFY(b.SettledPosition() > 0);
    MessageBoxAnswerer answerer(QMessageBox::No);
    QSignalSpy ended(b.Run->Windows.get(), &DesktopRun::Ended);
    QVERIFY(!b.Run->Main->close());
    QTRY_VERIFY_WITH_TIMEOUT(!b.batch().Busy(), kPatienceMs);
    QCOMPARE(answerer.Texts(), QStringList{"Compression Interupted.  Do you want to save anyway ?"});
    QCOMPARE(ended.count(), 1);
    QVERIFY(!b.Run->Main->isVisible());
    QVERIFY(!b.Run->Main->SummaryDialog->isVisible());
    QVERIFY(b.Run->IniExists());  // closed as any interactive start closes: the settings written
    QCOMPARE(QDir(b.Path).entryList(QDir::Files, QDir::Name), (QStringList{"a.wav", "b.wav"}));
  }

  void RealPriorityReadBack() {
    BatchRun b({"a.wav"});
    b.Run->Windows->Start();  // the default priority: idle
    ProgressWindow& form = *b.Progress;
    QTest::mouseClick(b.Run->Main->SelectAllButton, Qt::LeftButton);
    b.Compress();
    form.PauseOrResume();
    QCOMPARE(form.PrioritySlider->value(), 8);
    QCOMPARE(form.PriorityLabel->text(), QString("idle"));
    QCOMPARE(b.batch().WorkersLevel(), ThreadLevel::Idle);
    {
      // An ordinary user may not leave idle again: the label says what the worker has, and why.
      WithoutCapabilities unprivileged({CAP_SYS_NICE});
      QVERIFY(unprivileged.Ok());
      form.OnPriorityChosen(5);
      QCOMPARE(form.PrioritySlider->value(), 5);
      QCOMPARE(form.PriorityLabel->text(), QString("idle"));
      QVERIFY(form.PriorityRefusal().contains("CAP_SYS_NICE"));
      QCOMPARE(form.PriorityLabel->toolTip(), form.PriorityRefusal());
    }
    if (!WithoutCapabilities::Have(CAP_SYS_NICE)) QSKIP("raising needs the privilege this test lacks");
    // With the privilege every level is reached, highest included.
    const std::vector<std::pair<int, QString>> levels{{3, "highest"}, {4, "Higher"}, {5, "normal"}, {6, "lower"},
                                                      {7, "lowest"},  {8, "idle"},   {3, "highest"}};
    for (const auto& [position, name] : levels) {
      form.PrioritySlider->setValue(position);
      QCOMPARE(form.PriorityLabel->text(), name);
      QVERIFY(form.PriorityRefusal().isEmpty());
    }
    {
      // Lowering stays allowed without it; raising again is refused.
      WithoutCapabilities unprivileged({CAP_SYS_NICE});
      form.OnPriorityChosen(7);
      QCOMPARE(form.PriorityLabel->text(), QString("lowest"));
      QVERIFY(form.PriorityRefusal().isEmpty());
      form.OnPriorityChosen(4);
      QCOMPARE(form.PriorityLabel->text(), QString("lowest"));
      QVERIFY(form.PriorityRefusal().endsWith("runs at lowest priority."));
    }
    form.PauseOrResume();
    QTRY_VERIFY_WITH_TIMEOUT(!b.batch().Busy(), kPatienceMs);
    QCOMPARE(b.batch().Outcome().Compressed, 1);
  }

  void TimeCriticalOverARealWorker() {
    if (!WithoutCapabilities::Have(CAP_SYS_NICE)) QSKIP("time-critical needs the privilege this test lacks");
    BatchRun b({"a.wav"});
    b.StartInteractive();
    ProgressWindow& form = *b.Progress;
    b.Compress();
    form.PauseOrResume();
    MessageBoxAnswerer answerer(QMessageBox::Ok);
    form.OnPriorityChosen(2);
    QCOMPARE(answerer.Texts().size(), 1);
    QVERIFY(form.WarningLabel->isVisible());
    QCOMPARE(b.batch().WorkersLevel(), ThreadLevel::TimeCritical);
    // The window takes no input now; the paused worker is resumed by the program to finish.
    b.batch().ResumeBatch();
    QTRY_VERIFY_WITH_TIMEOUT(!b.batch().Busy(), kPatienceMs);
    QVERIFY(!form.isVisible());
    QCOMPARE(b.batch().Outcome().Compressed, 1);
    QVERIFY(IsMp3Wave(b.File("a!.wav")));

    // The next batch starts at highest without a word, and shows it.
    QTest::mouseClick(b.Run->Main->SelectAllButton, Qt::LeftButton);
    b.Compress();
    form.PauseOrResume();
    QVERIFY(b.AllHeld());
    QCOMPARE(b.batch().WorkersLevel(), ThreadLevel::Highest);
    QCOMPARE(answerer.Texts().size(), 1);
    QCOMPARE(form.PrioritySlider->value(), 3);
    QCOMPARE(form.PriorityLabel->text(), QString("highest"));
    QVERIFY(form.PriorityLabel->fontMetrics().horizontalAdvance("highest") <= form.PriorityLabel->width());
    QVERIFY(!form.WarningLabel->isVisible());
    form.PauseOrResume();
    QTRY_VERIFY_WITH_TIMEOUT(!b.batch().Busy(), kPatienceMs);
  }

  // Names and a folder that look like markup show as themselves in every
  // window: the file list, the progress window, the question of an
  // interruption and the summary, whose rows say what its counts say.
  void NamesWithMarkupShowAsThemselves() {
    const QStringList names{"<b>bold take.wav", "Tom &amp; Jerry.wav", "<u>last.wav"};
    BatchRun b(names, {}, "specials & <i>tags</i>");
    MakeJunkFile(ToStdString(b.File("<s>junk.wav")));
    b.StartInteractive();
    MainWindow& main = *b.Run->Main;
    main.FolderChanged();
    QTest::mouseClick(main.SelectAllButton, Qt::LeftButton);
    for (int row = 0; row < main.FileList->count(); ++row) {
      const QListWidgetItem* item = main.FileList->item(row);
      QVERIFY2(ShownAs(item->toolTip()).startsWith(item->text()), qPrintable(item->toolTip()));
    }
    const QList<QListWidgetItem*> junk = main.FileList->findItems("<s>junk.wav", Qt::MatchExactly);
    QCOMPARE(junk.size(), 1);
    QVERIFY(ShownAs(junk[0]->toolTip()).startsWith("<s>junk.wav\n"));
    QCOMPARE(ShownAs(main.FormatLabel->text(), main.FormatLabel->textFormat()), QString("44.100 kHz, 16 Bit, Stereo"));

    ProgressWindow& form = *b.Progress;
    b.Compress();
    form.PauseOrResume();
    QVERIFY(b.AllHeld());
    const QString first = b.File("<b>bold take.wav");
    QVERIFY(ShownAs(form.SourceLabel->text(), form.SourceLabel->textFormat()).endsWith("/<b>bold take.wav"));
    QCOMPARE(ShownAs(form.SourceLabel->toolTip()), first);
    QVERIFY(ShownAs(form.DestLabel->text(), form.DestLabel->textFormat()).endsWith("/<b>bold take!.wav"));
    QCOMPARE(ShownAs(form.DestLabel->toolTip()), b.File("<b>bold take!.wav"));
    QVERIFY(SaveScreenshot(&form, "progress_markup_names"));

    MessageBoxAnswerer answerer(QMessageBox::No);
    QVERIFY(form.close());
    QTRY_VERIFY_WITH_TIMEOUT(!b.batch().Busy(), kPatienceMs);
    QCOMPARE(answerer.ShownTexts(), (QStringList{"Compression Interupted.  Do you want to save anyway ?", first}));

    BatchSummaryDialog& summary = *main.SummaryDialog;
    QTRY_VERIFY_WITH_TIMEOUT(summary.isVisible(), kPatienceMs);
    QCOMPARE(summary.CountsLabel->text(),
             QString("0 compressed, 0 copied, 0 skipped, 0 failed, interrupted: 1 cut short, 2 not started"));
    QCOMPARE(summary.FileList->topLevelItemCount(), 3);
    CountsAgreeWithRows(summary);
    const QStringList inOrder{"<b>bold take.wav", "<u>last.wav", "Tom &amp; Jerry.wav"};
    for (int row = 0; row < 3; ++row) {
      const QTreeWidgetItem* item = summary.FileList->topLevelItem(row);
      QCOMPARE(item->text(0), QString(row == 0 ? "cut short" : "not started"));
      QCOMPARE(item->text(1), inOrder[row]);
      QCOMPARE(ShownAs(item->toolTip(1)), b.File(inOrder[row]));
      QCOMPARE(ShownAs(item->toolTip(2)), item->text(2));
    }
    QCOMPARE(summary.DestinationLabel->textFormat(), Qt::PlainText);
    QVERIFY(summary.DestinationLabel->text().startsWith("Outputs in: "));
    QCOMPARE(ShownAs(summary.DestinationLabel->toolTip()), b.Path);
    QVERIFY(SaveScreenshot(&summary, "summary_markup_names"));
    summary.close();
  }

  // The batch goes on past a file that fails and a source that cannot be
  // deleted, with no box for either: its summary lists them at the end.
  void TheSummaryGathersWhatWentWrong() {
    // A file no codec converts, a file whose source cannot be deleted, and one that goes well.
    BatchRun b({"a.wav", "c.wav"});
    std::string why;
    QVERIFY2(WriteToneFile(ToStdString(b.File("b.wav")), ToneLayout{"", 500, 1, 16, SampleKind::Pcm}, 1.0, &why),
             why.c_str());
    QVERIFY(QDir(b.Path).mkdir("out"));
    b.Run->Main->FolderChanged();  // the file list reads the folder again
    b.StartInteractive();
    b.Run->State.settings.DeleteAfterCompress = true;
    b.Run->State.settings.OutputsBesideSources = false;
    b.Run->State.settings.OutputFolder = ToStdString(b.File("out"));
    QStringList notices;
    b.Run->Main->SetNotifier(Recorder(notices));
    MessageBoxAnswerer answerer;
    {
      // The source folder is read-only for an ordinary user.
      WithoutCapabilities unprivileged({CAP_DAC_OVERRIDE, CAP_FOWNER});
      QVERIFY(unprivileged.Ok());
      QVERIFY(chmod(ToStdString(b.Path).c_str(), 0555) == 0);
      b.Compress();
      QTRY_VERIFY_WITH_TIMEOUT(!b.batch().Busy(), kPatienceMs);
      chmod(ToStdString(b.Path).c_str(), 0755);
    }
    QVERIFY(answerer.Texts().isEmpty());
    QVERIFY(notices.isEmpty());  // the user is at the windows
    BatchSummaryDialog& summary = *b.Run->Main->SummaryDialog;
    QVERIFY(summary.isVisible());
    QCOMPARE(summary.CountsLabel->text(),
             QString("2 compressed, 0 copied, 0 skipped, 1 failed, 2 sources not removed"));
    QCOMPARE(summary.FileList->topLevelItemCount(), 3);
    CountsAgreeWithRows(summary);
    const QTreeWidgetItem* failed = summary.FileList->topLevelItem(0);
    QCOMPARE(failed->text(0), QString("failed"));
    QCOMPARE(failed->text(1), QString("b.wav"));
    QCOMPARE(failed->toolTip(1), b.File("b.wav"));
    QVERIFY2(failed->text(2).contains("codec"), qPrintable(failed->text(2)));
    QCOMPARE(summary.FileList->topLevelItem(1)->text(2), "Can't Del " + b.File("a.wav") + ": Permission denied");
    QCOMPARE(summary.FileList->topLevelItem(2)->text(2), "Can't Del " + b.File("c.wav") + ": Permission denied");
    QCOMPARE(summary.Destination(), b.File("out"));
    QCOMPARE(summary.DestinationLabel->toolTip(), b.File("out"));
    QString opened;
    summary.SetFolderOpener([&opened](const QString& folder) {
      opened = folder;
      return true;
    });
    QTest::mouseClick(summary.OpenButton, Qt::LeftButton);
    QCOMPARE(opened, b.File("out"));
    // In front of the main window, on it.
    QVERIFY(CentredOn(&summary, b.Run->Main));
    SaveScreenshot(&summary, "summary");
    QCOMPARE(QDir(b.File("out")).entryList(QDir::Files, QDir::Name), (QStringList{"a.wav", "c.wav"}));
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) QVERIFY(QFile::exists(b.File(name)));
    QVERIFY(!b.Progress->isVisible());
    QVERIFY(b.Run->Main->isEnabled());
    QTest::keyClick(&summary, Qt::Key_Return);
    QVERIFY(!summary.isVisible());
  }

  void UnattendedStartEndsTheProgram_data() {
    QTest::addColumn<bool>("interrupt");
    QTest::newRow("to the end") << false;
    QTest::newRow("interrupted") << true;
  }
  void UnattendedStartEndsTheProgram() {
    QFETCH(bool, interrupt);
    // Each file on one processor, so that the pause finds the first one at work.
    BatchRun b({"one.wav", "two.wav"}, {"$", "/nominimize", "/outputboth", "/priority=5", "/wholefiles"});
    QSignalSpy ended(b.Run->Windows.get(), &DesktopRun::Ended);
    ProgressWindow& form = *b.Progress;
    QStringList notices;
    b.Run->Main->SetNotifier(Recorder(notices));
    MessageBoxAnswerer answerer(QMessageBox::No);
    b.Run->Windows->Start();
    // The batch runs at once, its progress in front of the reduced main window.
    QVERIFY(form.isVisible());
    QVERIFY(!(form.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(b.Run->Main->isVisible());
    QVERIFY(!b.Run->Main->isEnabled());
    QVERIFY(!b.Run->Main->CompressButton->isVisibleTo(b.Run->Main));
    if (interrupt) {
      form.PauseOrResume();
      const qint64 position = b.SettledPosition();
      QVERIFY2(position > 0 && position < kFileBytes, "the pause came before the end of the first file");
      form.close();
    }
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kPatienceMs);
    QVERIFY(!b.Run->Main->isVisible());
    QVERIFY(!form.isVisible());
    QVERIFY(!b.Run->Main->SummaryDialog->isVisible());
    if (interrupt) {
      QCOMPARE(answerer.Texts(), QStringList{"Compression Interupted.  Do you want to save anyway ?"});
      QCOMPARE(QDir(b.Path).entryList(QDir::Files, QDir::Name), (QStringList{"one.wav", "two.wav"}));
      // Both files at once, or one cut short and the other never started, as the processors allow.
      const QString counts = "0 compressed, 0 copied, 0 skipped, 0 failed, interrupted: ";
      QCOMPARE(notices.size(), 1);
      QVERIFY2(notices[0] == counts + "2 cut short - in " + b.Path ||
                   notices[0] == counts + "1 cut short, 1 not started - in " + b.Path,
               qPrintable(notices[0]));
      QCOMPARE(b.Run->State.ExitStatus, 130);
    } else {
      QVERIFY(answerer.Texts().isEmpty());
      QCOMPARE(QDir(b.Path).entryList(QDir::Files, QDir::Name),
               (QStringList{"one!!s.mp3", "one!.wav", "one.wav", "two!!s.mp3", "two!.wav", "two.wav"}));
      for (const char* name : {"one!.wav", "two!.wav"}) QVERIFY(IsMp3Wave(b.File(name)));
      QVERIFY(QFileInfo(b.File("two!!s.mp3")).size() > 0);
      QCOMPARE(notices, QStringList{"2 compressed, 0 copied, 0 skipped, 0 failed - in " + b.Path});
      QCOMPARE(b.Run->State.ExitStatus, 0);
    }
  }

  // An unattended run names in its notification the files it left out: one
  // already compressed (skipped), one unreadable, one named outside the source
  // folder and one named that does not exist (failed); its summary keeps the
  // unknown option's warning, and it ends with the terminal's exit status.
  void UnattendedSummaryCountsEveryFile() {
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).canonicalPath() + "/far.wav";
    const QString missing = QDir(elsewhere.path()).canonicalPath() + "/gone.wav";
    MakePcmFile(ToStdString(outside), 0.2);
    BatchRun b({"good.wav"}, {"$", ToStdString(outside), ToStdString(missing), "/bogus"});
    MakeMp3WaveFile(ToStdString(b.File("old.wav")), true, 0.2);
    MakeJunkFile(ToStdString(b.File("bad.wav")));
    QSignalSpy ended(b.Run->Windows.get(), &DesktopRun::Ended);
    QStringList notices;
    b.Run->Main->SetNotifier(Recorder(notices));
    MessageBoxAnswerer answerer;
    b.Run->Windows->Start();
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kPatienceMs);
    QVERIFY(answerer.Texts().isEmpty());
    QCOMPARE(notices, QStringList{"1 compressed, 0 copied, 1 skipped, 3 failed - in " + b.Path});
    QCOMPARE(b.Run->State.ExitStatus, 1);
    QVERIFY(IsMp3Wave(b.File("good!.wav")));
    QVERIFY(!QFile::exists(QDir(elsewhere.path()).filePath("far!.wav")));
    const BatchSummary& summary = b.Run->Main->LastSummary();
    QStringList notDone;
    for (const FileRecord& file : summary.NotDone) notDone << ToQString(file.Source) + ": " + ToQString(file.Reason);
    QVERIFY2(notDone.contains(missing + ": No such file or directory"), qPrintable(notDone.join('\n')));
    QVERIFY2(notDone.contains(outside + ": not in the source folder " + b.Path), qPrintable(notDone.join('\n')));
    QCOMPARE(summary.Notes.size(), std::size_t{1});
    QVERIFY2(ToQString(summary.Notes[0]).contains("/bogus"), summary.Notes[0].c_str());
  }

  // Where only the tray icon can show the notification, an unattended run
  // hides its window and ends once the message has had its time.
  void UnattendedRunWaitsForItsTrayMessage() {
    BatchRun b({"one.wav"}, {"$"});
    QSignalSpy ended(b.Run->Windows.get(), &DesktopRun::Ended);
    QElapsedTimer shown;
    b.Run->Main->SetNotifier([&shown](const QString&, const QString&) {
      shown.start();
      return NoticeWay::TrayMessage;
    });
    b.Run->Windows->Start();
    QTRY_VERIFY_WITH_TIMEOUT(shown.isValid(), kPatienceMs);
    QVERIFY(!b.Run->Main->isVisible());
    QCOMPARE(ended.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kTrayMessageMs + kPatienceMs);
    QVERIFY2(shown.elapsed() >= kTrayMessageMs * 9 / 10,  // a coarse timer may fire 5 % early
             qPrintable(QString::number(shown.elapsed())));
    QCOMPARE(b.Run->State.ExitStatus, 0);
  }
};

QTEST_MAIN(BatchControlTest)
#include "BatchControlTest.moc"
