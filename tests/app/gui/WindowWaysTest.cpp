// SPDX-License-Identifier: GPL-3.0-or-later
// The windows as desktop users expect them: placed on the window they belong
// to and whole on screen, long paths shortened in their middle, the main
// window resized and remembered, files and folders dropped on it, and the keys
// that close and confirm.
#include <QDir>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "GuiTesting.h"
#include "TestAudio.h"
#include "app/core/Batch.h"
#include "app/gui/AboutDialog.h"
#include "app/gui/BatchSummaryDialog.h"
#include "app/gui/FileListBox.h"
#include "app/gui/FolderListBox.h"
#include "app/gui/MainWindow.h"
#include "app/gui/ManualWindow.h"
#include "app/gui/PreferencesDialog.h"
#include "app/gui/ProgressWindow.h"
#include "app/gui/TextBridge.h"
#include "app/gui/WindowLook.h"

using namespace ondrix::app;
using namespace ondrix::gui;

namespace {

// A progress window over a batch that reports fixed figures.
class StillBatch : public BatchControl {
 public:
  ProgressInput Progress(std::chrono::steady_clock::time_point) const override { return Input; }
  void Pause() override {}
  void Resume() override {}
  void Interrupt() override {}
  bool SetPriority(int) override { return true; }
  ThreadLevel WorkerLevel() const override { return ThreadLevel::Normal; }
  ProgressInput Input{0, 1000, 0, 3000, 1, 0, 176400};
};

QStringList SelectedNames(MainWindow& form) {
  QStringList names;
  for (int row = 0; row < form.FileList->count(); ++row)
    if (form.FileList->IsSelected(row)) names << form.FileList->item(row)->text();
  return names;
}

}  // namespace

class WindowWaysTest : public QObject {
  Q_OBJECT
 private:
  PrivateConfigHome fConfig;
  QString fStartFolder = QDir::currentPath();

 private slots:
  void cleanup() { QDir::setCurrent(fStartFolder); }

  void ElidedPaths_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("ascii") << "/home/someone/Music/Recordings/2026/December/Concert in the old hall/take three.wav";
    QTest::newRow("non-ascii") << QString::fromUtf8(
        "/home/zoë/Musique/Enregistrements/Été 2026/Chœur à l’église/"
        "Ünïcödé — 音楽の録音.wav");
    QTest::newRow("short") << "/music/a.wav";
  }
  // The file name stays whole, the folder loses its middle, the text fits.
  void ElidedPaths() {
    QFETCH(QString, path);
    QLabel label;
    label.setFont(WindowFont());
    const QFontMetrics metrics = label.fontMetrics();
    const int width = 280;
    const QString shown = ElidedPath(path, metrics, width);
    QVERIFY2(metrics.horizontalAdvance(shown) <= width, qPrintable(shown));
    const QString name = path.mid(path.lastIndexOf('/') + 1);
    QVERIFY2(shown.endsWith("/" + name), qPrintable(shown));
    if (metrics.horizontalAdvance(path) <= width) {
      QCOMPARE(shown, path);
    } else {
      QVERIFY(shown.contains(QChar(0x2026)));
      QVERIFY(shown.startsWith("/home/"));  // the start of the folder stays readable
    }
    // A name too long for the width alone is cut in its middle, still within it.
    const QString huge = "/a/" + QString(200, QChar(0x00e9)) + ".wav";
    QVERIFY(metrics.horizontalAdvance(ElidedPath(huge, metrics, width)) <= width);
  }

  // "Perform :" and "To :" end before the "Priority" box; their tooltips hold the whole path.
  void ProgressPathsStopBeforeThePriorityBox() {
    RunState state;
    QWidget main;
    ProgressWindow form(state, std::make_unique<StillBatch>(), &main, false);
    const QString source = QString::fromUtf8(
        "/home/zoë/Musique/Enregistrements/Été 2026/Chœur à l’église/"
        "Ünïcödé — 音楽の録音.wav");
    const QString dest = QString::fromUtf8(
        "/home/zoë/Musique/Enregistrements/Été 2026/Chœur à l’église/"
        "Ünïcödé — 音楽の録音!.wav");
    form.FileStarted(ToStdString(source), ToStdString(dest));
    for (QLabel* label : {form.SourceLabel, form.DestLabel}) {
      QVERIFY(label->geometry().right() < form.PriorityBox->x());
      QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
    }
    QVERIFY(form.SourceLabel->text().endsWith(QString::fromUtf8("/Ünïcödé — 音楽の録音.wav")));
    QVERIFY(form.DestLabel->text().endsWith(QString::fromUtf8("/Ünïcödé — 音楽の録音!.wav")));
    QCOMPARE(form.SourceLabel->toolTip(), source);
    QCOMPARE(form.DestLabel->toolTip(), dest);
    form.WorkerStarted();
    QVERIFY(SaveScreenshot(&form, "progress_long_names"));
  }

  // The progress window and the message boxes open centred on the main window,
  // wherever it stands; never partly off screen.
  void PlacedOnTheMainWindow_data() {
    QTest::addColumn<QPoint>("where");
    QTest::newRow("top left") << QPoint(20, 30);
    QTest::newRow("lower right") << QPoint(300, 260);
    QTest::newRow("at the edge") << QPoint(-200, -100);
  }
  void PlacedOnTheMainWindow() {
    QFETCH(QPoint, where);
    TestRun run;
    run.Windows->Start();
    MainWindow& form = *run.Main;
    QVERIFY(QTest::qWaitForWindowExposed(&form, kPatienceMs));
    form.move(where);
    const QRect screen = form.screen()->availableGeometry();
    const bool wholeOnScreen = screen.contains(form.frameGeometry());

    ProgressWindow& progress = *run.Windows->Progress;
    progress.FileStarted("/music/a.wav", "/music/a!.wav");
    progress.WorkerStarted();
    QVERIFY(screen.contains(progress.frameGeometry()));
    if (wholeOnScreen) QVERIFY(CentredOn(&progress, &form));
    QVERIFY(progress.windowHandle()->transientParent() == form.windowHandle());  // one taskbar entry
    progress.EndShowing();

    QRect box;
    WhenModal([&box](QWidget* modal) {
      box = modal->frameGeometry();
      modal->close();
    });
    run.State.settings.OutputWav = false;
    run.State.settings.OutputMp3 = false;
    form.CompressSelection();  // "You must choose at least one Output Format (WAV or MP3)"
    QVERIFY(!box.isEmpty());
    QVERIFY(screen.contains(box));
    if (wholeOnScreen) QVERIFY((box.center() - form.frameGeometry().center()).manhattanLength() <= 4);
  }

  // The about box stands in the centre of the screen, whatever the main window does.
  void AboutBoxOnTheScreenCentre() {
    TestRun run;
    run.Windows->Start();
    run.Main->move(10, 10);
    QPoint centre;
    WhenModal([&centre](QWidget* modal) {
      centre = modal->frameGeometry().center();
      QTest::keyClick(modal, Qt::Key_Escape);  // Escape closes it
    });
    run.Main->ShowAbout();
    QVERIFY((centre - run.Main->screen()->availableGeometry().center()).manhattanLength() <= 4);
  }

  // The manual opens whole on screen, however large it would be, and Escape closes it.
  void ManualFitsTheScreenAndEscapeClosesIt() {
    TestRun run;
    run.Windows->Start();
    QVERIFY(QTest::qWaitForWindowExposed(run.Main, kPatienceMs));
    QTest::keyClick(run.Main->FileList, Qt::Key_F1);
    ManualWindow* help = ManualWindowOf(run.Main);
    QVERIFY(help != nullptr);
    help->close();
    help->resize(5000, 4000);  // as 560 by 480 would be on a small screen at scale 2
    QTest::keyClick(run.Main->FileList, Qt::Key_F1);
    QVERIFY(help->isVisible());
    QVERIFY(run.Main->screen()->availableGeometry().contains(help->frameGeometry()));
    help->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(help, kPatienceMs));
    QTest::keyClick(help->Browser(), Qt::Key_Escape);
    QVERIFY(!help->isVisible());
  }

  // Resizing gives the room to the folder and file lists; the place is kept in the settings file.
  void ResizedMainWindowIsRemembered() {
    QTemporaryDir folder;
    QVERIFY(QDir::setCurrent(folder.path()));
    QString ini;
    QRect frame;
    {
      TestRun run;
      run.Windows->Start();
      MainWindow& form = *run.Main;
      QVERIFY(QTest::qWaitForWindowExposed(&form, kPatienceMs));
      const QRect files = form.FileList->geometry();
      const QRect folders = form.FolderList->geometry();
      form.resize(577, 435);
      QCOMPARE(form.FileList->width() + form.FolderList->width(), files.width() + folders.width() + 200);
      QCOMPARE(form.FileList->height(), files.height() + 100);
      QCOMPARE(form.MarkerColumn->height(), form.FileList->height());
      QCOMPARE(form.MarkerColumn->geometry().right() + 1, form.FileList->x());
      QCOMPARE(form.FileList->geometry().right(), files.right() + 200);
      QCOMPARE(form.CompressButton->geometry().bottomRight(), QPoint(368 + 200, 256 + 100));
      QCOMPARE(form.PlayerBox->size(), QSize(233, 81));
      for (QWidget* control : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control->isVisibleTo(&form) && !control->isWindow())
          QVERIFY2(form.rect().contains(control->geometry()), qPrintable(control->objectName()));
      QVERIFY(SaveScreenshot(&form, "form1_resized"));
      form.move(60, 50);
      frame = form.frameGeometry();
      QVERIFY(form.close());
      ini = run.IniText();
      QVERIFY2(ini.endsWith(
                   QString("\r\nFilesAtOnce=Automatic\r\nSkipExisting=False\r\nBitRate=0\r\nVbrQuality=-"
                           "1\r\nWholeFiles=False\r\nMainLeft=%1\r\nMainTop=%2\r\nMainWidth=577\r\nMainHeight=435\r\n")
                       .arg(frame.x())
                       .arg(frame.y())),
               qPrintable(ini));
    }
    // The next start opens it where it was, as large as it was.
    TestRun again;
    again.WriteIni(ini);
    again.Windows->Start();
    QVERIFY(QTest::qWaitForWindowExposed(again.Main, kPatienceMs));
    QCOMPARE(again.Main->size(), QSize(577, 435));
    QCOMPARE(again.Main->frameGeometry().topLeft(), frame.topLeft());
  }

  // Files dropped on the main window become the selection; those of another
  // folder join the list with their path, and a dropped folder moves the lists.
  void DroppedFilesAndFolders() {
    QTemporaryDir here;
    QTemporaryDir there;
    const QString herePath = QDir(here.path()).canonicalPath();
    const QString therePath = QDir(there.path()).canonicalPath();
    MakePcmFile(ToStdString(herePath + "/one.wav"), 0.3);
    MakePcmFile(ToStdString(herePath + "/two.wav"), 0.3);
    MakePcmFile(ToStdString(therePath + "/far.wav"), 0.3);
    QVERIFY(QDir::setCurrent(herePath));
    TestRun run;
    run.Windows->Start();
    MainWindow& form = *run.Main;
    QVERIFY(QTest::qWaitForWindowExposed(&form, kPatienceMs));

    // Dropped as a file manager drops them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(herePath + "/two.wav"), QUrl::fromLocalFile(therePath + "/far.wav")});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    QCOMPARE(form.FileList->Names(), (QStringList{therePath + "/far.wav", "one.wav", "two.wav"}));
    QCOMPARE(SelectedNames(form), (QStringList{therePath + "/far.wav", "two.wav"}));
    QCOMPARE(form.FileList->item(0)->toolTip(), therePath + "/far.wav");
    QCOMPARE(form.MarkerColumn->count(), 3);
    QVERIFY(SaveScreenshot(&form, "form1_dropped"));

    MessageBoxAnswerer answerer;
    form.CompressSelection();
    QTRY_VERIFY_WITH_TIMEOUT(!form.batch().Busy(), kPatienceMs);
    QCOMPARE(form.batch().Outcome().Compressed, 2);
    QVERIFY(QFile::exists(therePath + "/far!.wav"));  // beside its source
    QVERIFY(QFile::exists(herePath + "/two!.wav"));
    QVERIFY(!QFile::exists(herePath + "/one!.wav"));
    form.SummaryDialog->close();

    // A folder moves the lists to it and lets go of the files from elsewhere.
    form.DropPaths({therePath});
    QCOMPARE(form.FolderList->Directory(), therePath);
    QCOMPARE(form.FileList->Names(), (QStringList{"far!.wav", "far.wav"}));
    QVERIFY(SelectedNames(form).isEmpty());
  }
};

QTEST_MAIN(WindowWaysTest)
#include "WindowWaysTest.moc"
