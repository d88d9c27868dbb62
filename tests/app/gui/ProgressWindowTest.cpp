// SPDX-License-Identifier: GPL-3.0-or-later
// The progress window over a batch whose figures the test sets, with a clock
// the test moves: the controls, the gauges and estimates, the choice of the
// estimate, pause and resume, the priority track bar and menu with a system
// that refuses raises, time-critical mode, the tray, and closing.
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "GuiTesting.h"
#include "app/core/Estimates.h"
#include "app/core/Settings.h"
#include "app/gui/ClickableLabel.h"
#include "app/gui/PercentBar.h"
#include "app/gui/ProgressWindow.h"
#include "app/gui/RunState.h"
#include "app/gui/TextBridge.h"
#include "app/gui/WindowLook.h"

using namespace ondrix::app;
using namespace ondrix::gui;

namespace {

using std::chrono::seconds;
using std::chrono::steady_clock;

// A batch with set figures, which records what the window asks of it. Like
// Linux for a program without privilege, it may refuse to raise the priority.
class FakeBatch : public BatchControl {
 public:
  // Copies the set figures and fills in only the elapsed time, taken from the moment the window
  // passes in. That time runs on from Start through pauses too, so taking paused time off the
  // estimates is left to the window.
  ProgressInput Progress(steady_clock::time_point now) const override {
    ProgressInput input = Input;
    input.ElapsedSeconds = std::chrono::duration<double>(now - Start).count();
    return input;
  }
  void Pause() override { Calls.push_back("pause"); }
  void Resume() override { Calls.push_back("resume"); }
  void Interrupt() override { Calls.push_back("interrupt"); }
  // The request is recorded before it is judged, so Calls shows refused raises as well. Higher
  // positions mean lower levels: 3 is highest and 8 is idle. With RefuseRaise set and Level at
  // idle, position 3 returns false and leaves Level alone, while an equal or lower level is
  // accepted.
  bool SetPriority(int position) override {
    Calls.push_back("priority " + std::to_string(position));
    const ThreadLevel wanted = LevelOfPosition(position);
    if (RefuseRaise && wanted > Level) return false;
    Level = wanted;
    return true;
  }
  ThreadLevel WorkerLevel() const override { return Level; }

  // Tests set these figures directly, before or between refreshes. A value put into ElapsedSeconds
  // here has no effect, because Progress() overwrites it.
  ProgressInput Input;
  steady_clock::time_point Start;
  // The level the worker really has, as opposed to the one asked for. Tests also set it by hand to
  // stand for a worker that starts at another level.
  ThreadLevel Level = ThreadLevel::Normal;
  bool RefuseRaise = false;
  // Requests in the order they came. Starting the first file already adds a priority call, so
  // tests clear the list before the step they want to look at.
  std::vector<std::string> Calls;
};

// A fixed wall-clock moment, so that expected end times can be worked out by adding seconds to it.
// It is independent of the steady clock that measures the elapsed time.
constexpr std::time_t kWallStart = 1'700'000'000;

// A progress window over a fake batch, its clock at the batch's start.
struct Fixture {
  explicit Fixture(bool trayAvailable = false) {
    SetDefaults(State.settings);
    auto owned = std::make_unique<FakeBatch>();
    // The pointer is taken before ownership moves into the window. From then on batch is only a
    // borrowed view, valid for as long as Form lives.
    batch = owned.get();
    batch->Start = steady_clock::now();
    batch->Input.CurrentSize = 1'000'000;
    batch->Input.TotalBytes = 3'000'000;
    Form = std::make_unique<ProgressWindow>(State, std::move(owned), &MainWindowPlace, trayAvailable);
    // Both clocks read Elapsed on each call, so changing that one field moves the steady time and
    // the wall time together. The lambdas capture this, so the fixture has to stay where it was
    // built.
    Form->SetClock({[this] { return batch->Start + Elapsed; },
                    [this] { return kWallStart + static_cast<std::time_t>(Elapsed.count()); }});
    MainWindowPlace.show();
  }
  // What the batch does for a file: captions, then its worker starts.
  void StartFile() {
    Form->FileStarted("/music/song.wav", "/music/song!.wav");
    Form->FileCounted(1, 3);
    Form->WorkerStarted();
  }
  // Returns every ticked entry in menu order, so comparing it with a list of one also proves that
  // no second priority stayed ticked.
  QStringList Ticked() const {
    QStringList ticked;
    for (QAction* item : Form->TrayMenu->actions())
      if (item->isChecked()) ticked << item->text();
    return ticked;
  }

  RunState State;
  QWidget MainWindowPlace;
  FakeBatch* batch;
  seconds Elapsed{0};
  std::unique_ptr<ProgressWindow> Form;
};

// Expected end times go through ClockTimeText instead of being spelled out, so the tests check
// which moment is shown rather than how a time is written.
QString Clock(std::time_t moment) { return ToQString(ClockTimeText(moment)); }

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. The tests build their own Fixture, so window, batch and clock start
// afresh and no test depends on another having run.
class ProgressWindowTest : public QObject {
  Q_OBJECT
 private slots:
  // A width of -1 marks a label whose size follows its text, so only its position is compared.
  // Texts are checked for labels, the button and the group box; for the gauges, the bevel and the
  // track bar the empty text is just a filler.
  void ControlsAndTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    QTest::newRow("Label1") << "Label1" << QRect(8, 0, -1, -1) << "Perform :";
    QTest::newRow("SourceLabel") << "SourceLabel" << QRect(56, 0, -1, -1) << "";
    QTest::newRow("Label6") << "Label6" << QRect(32, 16, -1, -1) << "To :";
    QTest::newRow("DestLabel") << "DestLabel" << QRect(56, 16, -1, -1) << "";
    QTest::newRow("Bevel1") << "Bevel1" << QRect(0, 32, 337, 1) << "";
    QTest::newRow("ProgressGauge") << "ProgressGauge" << QRect(8, 40, 321, 25) << "";
    QTest::newRow("WarningLabel") << "WarningLabel" << QRect(32, 56, 277, 16)
                                  << "FULL PRIORITY !!  It's not a bug !  Please wait...";
    QTest::newRow("TotGauge") << "TotGauge" << QRect(8, 80, 321, 25) << "";
    QTest::newRow("Label2") << "Label2" << QRect(8, 112, -1, -1) << "Remaining : ";
    QTest::newRow("RemainLabel") << "RemainLabel" << QRect(72, 112, -1, -1) << "";
    QTest::newRow("PauseBouton") << "PauseBouton" << QRect(152, 112, 57, 25) << "Pause";
    QTest::newRow("Label3") << "Label3" << QRect(8, 128, -1, -1) << "Total :";
    QTest::newRow("TotLabel") << "TotLabel" << QRect(72, 128, -1, -1) << "";
    QTest::newRow("GroupBox1") << "GroupBox1" << QRect(336, 0, 57, 145) << "Priority";
    QTest::newRow("TrackBar1") << "TrackBar1" << QRect(16, 16, 25, 105) << "";
    QTest::newRow("PriorityLabel") << "PriorityLabel" << QRect(8, 128, 41, 13) << "4";
  }
  void ControlsAndTexts() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    Fixture f;
    auto* control = f.Form->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    // pos() counts from the parent widget and not from the window, so the places of controls
    // inside a box are relative to that box.
    QCOMPARE(control->pos(), place.topLeft());
    if (place.width() >= 0) QCOMPARE(control->size(), place.size());
    if (auto* label = qobject_cast<QLabel*>(control)) {
      QCOMPARE(label->text(), text);
      QVERIFY2(label->width() >= label->sizeHint().width(), "the text fits");
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) QCOMPARE(ShownText(button->text()), text);
    if (auto* group = qobject_cast<QGroupBox*>(control)) QCOMPARE(group->title(), text);
  }

  void WindowMenuAndTray() {
    Fixture f;
    ProgressWindow& form = *f.Form;
    QCOMPARE(form.windowTitle(), QString("Ondrix"));
    QCOMPARE(form.size(), QSize(397, 145));
    QVERIFY(form.isWindow());
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(form.cursor().shape(), Qt::WaitCursor);
    QCOMPARE(form.TotalCaption->cursor().shape(), Qt::SizeHorCursor);
    QCOMPARE(form.TotalLabel->cursor().shape(), Qt::SizeHorCursor);
    // The window has not been shown yet, so isVisible() would be false for every child.
    // isVisibleTo() asks whether the label would appear if the window did.
    QVERIFY(!form.WarningLabel->isVisibleTo(&form));
    QCOMPARE(form.WarningLabel->font().pixelSize(), 13);
    QVERIFY(form.WarningLabel->font().underline());
    QCOMPARE(form.PrioritySlider->minimum(), 2);
    QCOMPARE(form.PrioritySlider->maximum(), 8);
    QCOMPARE(form.PrioritySlider->tickPosition(), QSlider::TicksBothSides);
    QVERIFY(!(form.PrioritySlider->focusPolicy() & Qt::TabFocus));
    QCOMPARE(form.RefreshTimer->interval(), 1000);
    QVERIFY(!form.RefreshTimer->isActive());

    QStringList captions;
    // Separators have no text of their own to compare, so they are written as a dash. The order
    // matters beyond looks: the priority test picks an entry by its index, position minus 2.
    for (QAction* item : form.TrayMenu->actions()) captions << (item->isSeparator() ? "-" : item->text());
    QCOMPARE(captions, (QStringList{"TimeCritical Priority", "Highest Priority", "High Priority", "Normal Priority",
                                    "Lower Priority", "Lowest Priority", "Idle Priority", "-", "View..."}));
    QVERIFY(!form.ViewItem->isEnabled());
    QCOMPARE(form.TrayPicture(), QString("RECORD"));
    QVERIFY(!form.TrayIcon->isVisible());
    QCOMPARE(form.TrayIcon->contextMenu(), form.TrayMenu);
    // Both pictures are in the program under their names.
    QVERIFY(!QIcon(":/ondrix/RECORD").pixmap(16).isNull());
    QVERIFY(!QIcon(":/ondrix/PAUSE").pixmap(16).isNull());
  }

  void TheBatchShowsItsFile() {
    Fixture f;
    ProgressWindow& form = *f.Form;
    form.BatchStarted();
    f.StartFile();
    QVERIFY(form.isVisible());
    QVERIFY(!f.MainWindowPlace.isEnabled());
    QVERIFY(form.isEnabled());
    QCOMPARE(form.SourceLabel->text(), QString("/music/song.wav"));
    QCOMPARE(form.DestLabel->text(), QString("/music/song!.wav"));
    // The percentage is that of the whole batch, not of the file, and is cut to a whole number.
    // One byte counted out of 3,000,000 gives 0%.
    QCOMPARE(form.TrayIcon->toolTip(), QString("0% - 1 of 3 - Ondrix"));
    QCOMPARE(form.windowTitle(), QString("0% - 1 of 3 - Ondrix"));
    QVERIFY(form.TrayIcon->isVisible());
    QVERIFY(form.RefreshTimer->isActive());
    QVERIFY(form.BatchBar->isVisible());  // three files' worth of bytes
    // The showing applied the track bar (the setting, idle by default) to the worker.
    QCOMPARE(form.PrioritySlider->value(), 8);
    QCOMPARE(f.batch->Calls, (std::vector<std::string>{"priority 8"}));
    QCOMPARE(form.PriorityLabel->text(), QString("idle"));
    QCOMPARE(f.Ticked(), QStringList{"Idle Priority"});

    // The end of a worker is not the end of the batch. The refresh stops here, but the window, the
    // main window and the tray icon are given back only by EndShowing, since another file may
    // follow.
    form.WorkerEnded();
    QVERIFY(!form.RefreshTimer->isActive());
    form.EndShowing();
    QVERIFY(!form.isVisible());
    QVERIFY(f.MainWindowPlace.isEnabled());
    QVERIFY(!form.TrayIcon->isVisible());
  }

  void SingleFileBatchHidesTheBatchGauge() {
    Fixture f;
    // With the total equal to the current file's size, both gauges would show the same figure.
    // This has to be set before StartFile, when the window decides what to show.
    f.batch->Input.TotalBytes = f.batch->Input.CurrentSize;
    f.StartFile();
    QVERIFY(!f.Form->BatchBar->isVisible());
    QVERIFY(f.Form->FileBar->isVisible());
  }

  // One is added to the position to get the bytes done. At position 0 after 1 s, 1 byte is done
  // and 999,999 remain, which gives 999,999 s or 277:46:39. At position 10 of 10 after 2 s, 11
  // bytes count as done, so the total is 2 / 11 * 10 = 1.8 s, cut to 0:00:01, and the remaining
  // time stops at zero instead of going negative.
  void Figures_data() {
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("currentSize");
    QTest::addColumn<qint64>("doneBytes");
    QTest::addColumn<qint64>("totalBytes");
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<int>("fileGauge");
    QTest::addColumn<int>("batchGauge");
    QTest::addColumn<QString>("remaining");
    QTest::addColumn<QString>("total");
    // The first tick divides by the one byte counted as done.
    QTest::newRow("first tick") << 0LL << 1'000'000LL << 0LL << 1'000'000LL << 1 << 0 << 0 << "277:46:39"
                                << "277:46:40";
    // 250,000 of 500,000 bytes is 50 % of the file. With the 1,000,000 bytes of earlier files,
    // 1,250,000 of 1,500,000 are done, or 83 %. The remaining 250,000 bytes take 900 / 1,250,000 *
    // 250,000 = 180 s, and 900 + 180 = 1080 s is the total of 18 minutes.
    QTest::newRow("second of a batch") << 249'999LL << 500'000LL << 1'000'000LL << 1'500'000LL << 900 << 50 << 83
                                       << "0:03:00"
                                       << "0:18:00";
    QTest::newRow("half after ten minutes")
        << 499'999LL << 1'000'000LL << 0LL << 1'000'000LL << 600 << 50 << 50 << "0:10:00"
        << "0:20:00";
    // Past a day the hours go on counting.
    QTest::newRow("twenty-five hours") << 499'999LL << 1'000'000LL << 0LL << 1'000'000LL << 45'000 << 50 << 50
                                       << "12:30:00"
                                       << "25:00:00";
    // P is one past the last byte; the gauge holds at 100.
    QTest::newRow("end of a 10-byte file") << 10LL << 10LL << 0LL << 10LL << 2 << 100 << 100 << "0:00:00"
                                           << "0:00:01";
    // A file of no bytes counts as full rather than dividing by zero. The batch still counts the
    // extra byte: 21 of 40 is 52 %, and at one byte a second 19 s remain of 40.
    QTest::newRow("empty source") << 0LL << 0LL << 20LL << 40LL << 21 << 100 << 52 << "0:00:19"
                                  << "0:00:40";
  }
  void Figures() {
    QFETCH(qint64, position);
    QFETCH(qint64, currentSize);
    QFETCH(qint64, doneBytes);
    QFETCH(qint64, totalBytes);
    QFETCH(int, elapsed);
    Fixture f;
    // The elapsed time does not come from these values but from f.Elapsed, by way of the clock and
    // the batch's Progress().
    f.batch->Input = {position, currentSize, doneBytes, totalBytes, 0, 0, 0};
    f.Elapsed = seconds(elapsed);
    f.StartFile();
    // Called directly, so the test need not wait for the one-second timer.
    f.Form->RefreshProgress();
    QTEST(f.Form->FileBar->Progress(), "fileGauge");
    QTEST(f.Form->BatchBar->Progress(), "batchGauge");
    QTEST(f.Form->RemainingLabel->text(), "remaining");
    QTEST(f.Form->TotalLabel->text(), "total");
    // The end time is the clock time the remaining time ahead.
    f.Form->TotalCaption->setText("End Time :");
    // The caption's text is itself the choice of estimate, so setting it and refreshing is enough
    // to get the other figure.
    f.Form->RefreshProgress();
    QFETCH(QString, remaining);
    const QTime left = QTime::fromString(remaining, "h:mm:ss");
    // QTime holds less than a day, so the row with 277 hours does not parse and skips this check.
    // For a remaining time of 0:10:00 after 600 s, the end is the start plus 1200 s.
    if (left.isValid())
      QCOMPARE(f.Form->TotalLabel->text(), Clock(kWallStart + elapsed + left.msecsSinceStartOfDay() / 1000));
  }

  // The ratio is the time worked divided by the playing time of the bytes done. 352,800 bytes at
  // 176,400 a second play for 2 s, and 4 s of work give 2.000; 353,696 bytes play for 2.005 s and
  // give 1.995. A rate of zero gives 0.000 instead of a division by zero.
  void TimeRatioCountsTheSourcesRealRate_data() {
    QTest::addColumn<qint64>("bytesDone");
    QTest::addColumn<qint64>("bytesPerSecond");
    QTest::addColumn<QString>("ratio");
    QTest::newRow("two seconds of CD audio in four") << 352'800LL << 176'400LL << "2.000";
    QTest::newRow("353,696 bytes of CD audio in four") << 353'696LL << 176'400LL << "1.995";
    QTest::newRow("mono 22050 Hz") << 88'200LL << 44'100LL << "2.000";
    QTest::newRow("rate unknown") << 88'200LL << 0LL << "0.000";
  }
  void TimeRatioCountsTheSourcesRealRate() {
    QFETCH(qint64, bytesDone);
    QFETCH(qint64, bytesPerSecond);
    Fixture f;
    // The window adds one to the position to get the bytes done, so one is taken off here to make
    // the count exact.
    f.batch->Input = {bytesDone - 1, 1'000'000, 0, 1'000'000, 0, 0, bytesPerSecond};
    f.Elapsed = seconds(4);
    f.StartFile();
    f.Form->TotalCaption->setText("Time Ratio :");
    f.Form->RefreshProgress();
    QTEST(f.Form->TotalLabel->text(), "ratio");
  }

  void TotalCaptionClickSwitchesTheEstimate() {
    Fixture f;
    f.batch->Input = {499'999, 1'000'000, 0, 1'000'000, 0, 0, 176'400};
    f.Elapsed = seconds(600);
    f.StartFile();
    ProgressWindow& form = *f.Form;
    const QStringList captions{"End Time :", "Time Ratio :", "Total :", "End Time :"};
    // Half the bytes in 600 s leaves another 600 s, so the end is 1200 s after the start. The
    // ratio is 600 * 176,400 / 500,000 = 211.68, which appears as 211.700 because it is rounded to
    // four significant digits before three decimals are written.
    const QStringList shown{Clock(kWallStart + 1200), "211.700", "0:20:00", Clock(kWallStart + 1200)};
    for (int click = 0; click < captions.size(); ++click) {
      // Either label switches it, and the figure follows at once.
      QTest::mouseClick(click % 2 == 0 ? static_cast<QWidget*>(form.TotalCaption) : form.TotalLabel, Qt::LeftButton);
      QCOMPARE(form.TotalCaption->text(), captions[click]);
      QCOMPARE(form.TotalLabel->text(), shown[click]);
    }
    form.TotalCaption->setText("Something else");
    // A caption that is none of the three known ones leads back to the total.
    form.SwitchTotalAndEndTime();
    QCOMPARE(form.TotalCaption->text(), QString("Total :"));
  }

  void PauseAndResume_data() {
    QTest::addColumn<bool>("fromTray");
    QTest::newRow("button") << false;
    QTest::newRow("tray icon's left click") << true;
  }
  void PauseAndResume() {
    QFETCH(bool, fromTray);
    Fixture f(true);
    f.StartFile();
    ProgressWindow& form = *f.Form;
    // Drops the priority call made when the window was shown, so that only the pause and the
    // resume are compared below.
    f.batch->Calls.clear();
    // The tray signal is emitted directly, so the test needs no real tray. Both ways in must lead
    // to the same toggle.
    const auto click = [&] {
      if (fromTray)
        emit form.TrayIcon->activated(QSystemTrayIcon::Trigger);
      else
        QTest::mouseClick(form.PauseButton, Qt::LeftButton);
    };
    click();
    QCOMPARE(ShownText(form.PauseButton->text()), QString("Resume"));
    QCOMPARE(form.TrayPicture(), QString("PAUSE"));
    QVERIFY(!form.RefreshTimer->isActive());
    QVERIFY(!form.Running);
    click();
    QCOMPARE(ShownText(form.PauseButton->text()), QString("Pause"));
    QCOMPARE(form.TrayPicture(), QString("RECORD"));
    QVERIFY(form.RefreshTimer->isActive());
    QVERIFY(form.Running);
    QCOMPARE(f.batch->Calls, (std::vector<std::string>{"pause", "resume"}));
    // Other clicks on the tray icon do not pause.
    emit form.TrayIcon->activated(QSystemTrayIcon::Context);
    emit form.TrayIcon->activated(QSystemTrayIcon::DoubleClick);
    QCOMPARE(ShownText(form.PauseButton->text()), QString("Pause"));
  }

  void APauseHoldsForTheNextFile() {
    Fixture f;
    f.StartFile();
    f.Form->PauseOrResume();
    f.Form->WorkerEnded();  // the file ended as the pause came
    f.batch->Calls.clear();
    // The second worker has to be paused as soon as it starts, or the batch would run on under a
    // button that says Resume. The list holds nothing but the pause, so the priority is not
    // applied again while the window stays shown.
    f.StartFile();
    QCOMPARE(f.batch->Calls, std::vector<std::string>{"pause"});
    QVERIFY(!f.Form->RefreshTimer->isActive());
    QVERIFY(!f.Form->Running);
    // Once the batch is over nothing stays paused.
    f.Form->EndShowing();
    QCOMPARE(ShownText(f.Form->PauseButton->text()), QString("Pause"));
    QCOMPARE(f.Form->TrayPicture(), QString("RECORD"));
  }

  void ClosingStopsAPausedWorkerBeforeResumingIt_data() {
    QTest::addColumn<bool>("paused");
    QTest::newRow("running") << false;
    QTest::newRow("paused") << true;
  }
  void ClosingStopsAPausedWorkerBeforeResumingIt() {
    QFETCH(bool, paused);
    Fixture f;
    f.StartFile();
    if (paused) f.Form->PauseOrResume();
    f.batch->Calls.clear();
    QVERIFY(f.Form->close());
    QVERIFY(!f.Form->isVisible());
    QVERIFY(!f.Form->TrayIcon->isVisible());
    QCOMPARE(ShownText(f.Form->PauseButton->text()), QString("Pause"));
    // A paused worker is told to stop before it is resumed, so that it finds the request waiting
    // when it wakes and does not carry on with the file. A running worker needs only the one
    // request.
    const std::vector<std::string> expected =
        paused ? std::vector<std::string>{"interrupt", "resume", "interrupt"} : std::vector<std::string>{"interrupt"};
    QCOMPARE(f.batch->Calls, expected);
  }

  // Position 2 has no row because it first asks for confirmation; the time-critical tests cover
  // it. The menu and the label word the levels differently, as with "High Priority" and "Higher"
  // at position 4.
  void PriorityFromMenuAndTrackBar_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("label");
    QTest::newRow("3") << 3 << "Highest Priority"
                       << "highest";
    QTest::newRow("4") << 4 << "High Priority"
                       << "Higher";
    QTest::newRow("5") << 5 << "Normal Priority"
                       << "normal";
    QTest::newRow("6") << 6 << "Lower Priority"
                       << "lower";
    QTest::newRow("7") << 7 << "Lowest Priority"
                       << "lowest";
    QTest::newRow("8") << 8 << "Idle Priority"
                       << "idle";
  }
  void PriorityFromMenuAndTrackBar() {
    QFETCH(int, position);
    QFETCH(QString, item);
    QFETCH(QString, label);
    for (const bool fromMenu : {true, false}) {
      Fixture f;
      // Starts from a position other than the wanted one, since a slider set to the value it
      // already has reports no change. It must be set before StartFile, because showing the window
      // applies the setting.
      f.State.settings.PriorityPosition = position == 5 ? 6 : 5;
      f.StartFile();
      ProgressWindow& form = *f.Form;
      f.batch->Calls.clear();
      if (fromMenu) {
        // The menu begins with position 2, so position 3 is the entry at index 1.
        form.TrayMenu->actions().at(position - 2)->trigger();
      } else {
        // With the keys, as a user moves it: Up towards 2 at the top.
        form.PrioritySlider->setFocus();
        // Counted once before the loop, because every key press changes the slider's value. From 5
        // to 8 this is three presses of Down, from 5 to 3 two of Up, the reverse of Qt's usual
        // vertical slider, where Up raises the value.
        const int steps = position - form.PrioritySlider->value();
        for (int step = 0; step < std::abs(steps); ++step)
          QTest::keyClick(form.PrioritySlider, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
      }
      QCOMPARE(form.PrioritySlider->value(), position);
      QCOMPARE(f.State.settings.PriorityPosition, position);
      // Moving by keys also passes through the positions in between, so only the last request is
      // compared.
      QCOMPARE(f.batch->Calls.back(), "priority " + std::to_string(position));
      QCOMPARE(f.Ticked(), QStringList{item});
      QCOMPARE(form.PriorityLabel->text(), label);
      QVERIFY(form.PriorityRefusal().isEmpty());
    }
  }

  void RefusedRaiseIsExplained() {
    Fixture f;
    f.batch->RefuseRaise = true;
    f.StartFile();  // idle, the default
    ProgressWindow& form = *f.Form;
    QCOMPARE(f.batch->Level, ThreadLevel::Idle);
    // Highest is above the idle level the worker has, so the batch refuses. The choice stays on
    // the track bar while the label falls back on what WorkerLevel() reports.
    form.OnPriorityChosen(3);
    // The label says what the worker really has, and why.
    QCOMPARE(form.PrioritySlider->value(), 3);
    QCOMPARE(form.PriorityLabel->text(), QString("idle"));
    QVERIFY(form.PriorityRefusal().contains("CAP_SYS_NICE"));
    QVERIFY(form.PriorityRefusal().endsWith("runs at idle priority."));
    QCOMPARE(form.PriorityLabel->toolTip(), form.PriorityRefusal());
    QCOMPARE(form.PrioritySlider->toolTip(), form.PriorityRefusal());
    // Going lower still works, and there is nothing left to explain.
    f.batch->Level = ThreadLevel::Normal;
    // The level was set to normal just before because idle is the lowest there is: from there even
    // position 7 would be a raise and be refused.
    form.OnPriorityChosen(7);
    QCOMPARE(form.PriorityLabel->text(), QString("lowest"));
    QVERIFY(form.PriorityRefusal().isEmpty());
    QVERIFY(form.PriorityLabel->toolTip().isEmpty());
  }

  void TimeCriticalCancelled() {
    Fixture f;
    f.State.settings.PriorityPosition = 5;
    f.StartFile();
    ProgressWindow& form = *f.Form;
    f.batch->Calls.clear();
    // Must exist before the priority is chosen, since a modal box would otherwise wait for an
    // answer that never comes.
    MessageBoxAnswerer answerer(QMessageBox::Cancel);
    for (int attempt = 1; attempt <= 2; ++attempt) {
      form.OnPriorityChosen(2);
      QCOMPARE(answerer.Texts().size(), attempt);  // asked again each time
      // Cancelling moves the track bar to highest without applying it. The worker keeps its normal
      // level, as the label and the empty call list show, and no entry is ticked.
      QCOMPARE(form.PrioritySlider->value(), 3);
      QVERIFY(f.Ticked().isEmpty());
      QCOMPARE(form.PriorityLabel->text(), QString("normal"));
      QVERIFY(f.batch->Calls.empty());
      QVERIFY(!form.WarningLabel->isVisible());
      QVERIFY(form.isEnabled());
    }
    QCOMPARE(answerer.Texts().first(),
             QString("Warning TimeCritical Priority ? This option give Full Priority to the compression !"));
    QCOMPARE(answerer.Icons().first(), QMessageBox::Warning);
  }

  void TimeCriticalAccepted() {
    Fixture f;
    f.batch->Input = {499'999, 1'000'000, 0, 3'000'000, 0, 0, 176'400};
    f.Elapsed = seconds(60);
    f.StartFile();
    ProgressWindow& form = *f.Form;
    f.batch->Calls.clear();
    MessageBoxAnswerer answerer(QMessageBox::Ok);
    // From the track bar, dragged to the top.
    form.PrioritySlider->setValue(2);
    // The answerer counts boxes over its whole life, so this also proves that the window's own
    // updates of the track bar did not ask a second time.
    QCOMPARE(answerer.Texts().size(), 1);
    QVERIFY(form.TimeCriticalConfirmed);
    QCOMPARE(f.batch->Calls, std::vector<std::string>{"priority 2"});
    QCOMPARE(f.batch->Level, ThreadLevel::TimeCritical);
    QCOMPARE(form.PrioritySlider->value(), 2);
    QCOMPARE(f.State.settings.PriorityPosition, 2);
    QCOMPARE(form.PriorityLabel->text(), QString("TimeCritical"));
    QCOMPARE(f.Ticked(), QStringList{"TimeCritical Priority"});
    // Only the file names, the warning and the end time remain; no input, no refresh, no tray.
    QCOMPARE(form.TotalCaption->text(), QString("End Time :"));
    // 500,000 bytes took 60 s, so the other 2,500,000 of the batch take 300 s more.
    QCOMPARE(form.TotalLabel->text(), Clock(kWallStart + 60 + 300));
    for (QWidget* shown : {static_cast<QWidget*>(form.SourceLabel), static_cast<QWidget*>(form.DestLabel),
                           static_cast<QWidget*>(form.WarningLabel), static_cast<QWidget*>(form.TotalCaption),
                           static_cast<QWidget*>(form.TotalLabel)})
      QVERIFY2(shown->isVisible(), qPrintable(shown->objectName()));
    for (QWidget* hidden : {static_cast<QWidget*>(form.FileBar), static_cast<QWidget*>(form.BatchBar),
                            static_cast<QWidget*>(form.PriorityBox), static_cast<QWidget*>(form.PauseButton),
                            static_cast<QWidget*>(form.RemainingCaption), static_cast<QWidget*>(form.RemainingLabel)})
      QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
    QVERIFY(!form.isEnabled());
    QVERIFY(!form.RefreshTimer->isActive());
    QVERIFY(!form.TrayIcon->isVisible());
    QVERIFY(SaveScreenshot(&form, "progress_time_critical"));
    // A later refresh changes no look.
    form.RefreshProgress();
    QVERIFY(!form.FileBar->isVisible());

    // The next batch shows the normal look, starts at highest and asks again.
    form.EndShowing();
    // Leaves the list empty so that calls from the finished batch do not mix with those of the
    // next one.
    f.batch->Calls.clear();
    form.BatchStarted();
    // The stored position is brought down from 2 to 3 when the batch starts, so a confirmation
    // given for one batch does not carry over to the next.
    QCOMPARE(f.State.settings.PriorityPosition, 3);  // before its first worker takes it
    f.batch->Level = ThreadLevel::Highest;           // as the batch starts the new worker
    f.StartFile();
    QVERIFY(form.isEnabled());
    QVERIFY(!form.WarningLabel->isVisible());
    QVERIFY(form.FileBar->isVisible());
    QVERIFY(form.PriorityBox->isVisible());
    QVERIFY(form.PauseButton->isVisible());
    QVERIFY(form.RemainingLabel->isVisible());
    QCOMPARE(form.PrioritySlider->value(), 3);
    QCOMPARE(f.State.settings.PriorityPosition, 3);
    QCOMPARE(form.PriorityLabel->text(), QString("highest"));
    QCOMPARE(f.Ticked(), QStringList{"Highest Priority"});
    QVERIFY(!form.TimeCriticalConfirmed);
    // From here the same answerer refuses. The count of two below proves that the question was put
    // again.
    answerer.SetAnswer(QMessageBox::Cancel);
    form.OnPriorityChosen(2);
    QCOMPARE(answerer.Texts().size(), 2);
  }

  // In a dark palette the time-critical line stands out of the window as its other texts do.
  void TimeCriticalReadableInADarkPalette() {
    // The palette belongs to the whole application and would carry over into later tests, so the
    // old one is kept and set again at the end.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(DarkPalette());
    {
      // Built after the dark palette is set and destroyed at the end of this block, before the old
      // palette returns, so the window lives under one palette only.
      Fixture f;
      f.StartFile();
      ProgressWindow& form = *f.Form;
      MessageBoxAnswerer answerer(QMessageBox::Ok);
      form.OnPriorityChosen(2);
      QVERIFY(form.WarningLabel->isVisible());
      // Time-critical mode disables the window, so the background is drawn from the disabled
      // colours and the contrast has to be measured against those.
      const QColor ground = form.palette().color(QPalette::Disabled, QPalette::Window);
      const int warning = Contrast(form.WarningLabel->grab().toImage(), ground);
      QVERIFY2(warning >= 120, qPrintable(QString::number(warning)));
      QVERIFY(SaveScreenshot(&form, "progress_time_critical_dark"));
    }
    QApplication::setPalette(before);
  }

  void MinimisingGoesIntoTheTray_data() {
    QTest::addColumn<bool>("paused");
    QTest::newRow("running") << false;
    QTest::newRow("paused") << true;
  }
  void MinimisingGoesIntoTheTray() {
    QFETCH(bool, paused);
    Fixture f(true);
    f.StartFile();
    ProgressWindow& form = *f.Form;
    f.batch->Calls.clear();
    form.showMinimized();
    QVERIFY(form.InTray());
    // Hiding may come only after the event loop has run, so it is polled for, while InTray() is
    // already true when showMinimized() returns.
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), kPatienceMs);
    QVERIFY(!f.MainWindowPlace.isVisible());
    QVERIFY(form.TrayIcon->isVisible());
    QVERIFY(!form.ShowProgress);
    QVERIFY(!form.RefreshTimer->isActive());
    QVERIFY(form.ViewItem->isEnabled());
    QVERIFY(f.batch->Calls.empty());  // the batch goes on
    // From the tray: pause and resume with a left click, the priority from the menu.
    emit form.TrayIcon->activated(QSystemTrayIcon::Trigger);
    QCOMPARE(form.TrayPicture(), QString("PAUSE"));
    // Both rows start with a running worker, and the first click has paused it. Only the running
    // row clicks again, so the paused row returns from the tray with its worker still paused.
    if (!paused) {
      emit form.TrayIcon->activated(QSystemTrayIcon::Trigger);
      QCOMPARE(form.TrayPicture(), QString("RECORD"));
    }
    // Resuming from the tray must not start the timer, as there is no visible window to refresh.
    QVERIFY(!form.RefreshTimer->isActive());
    form.LowestItem->trigger();
    QCOMPARE(form.PriorityLabel->text(), QString("lowest"));

    form.ViewItem->trigger();
    QVERIFY(!form.InTray());
    QVERIFY(form.isVisible());
    QVERIFY(f.MainWindowPlace.isVisible());
    QVERIFY(form.ShowProgress);
    QVERIFY(!form.ViewItem->isEnabled());
    QCOMPARE(form.RefreshTimer->isActive(), !paused);  // only a running worker is refreshed
    QCOMPARE(form.PrioritySlider->value(), 7);         // the showing handler did not run again
    // Going into the tray hides the window, and that must not be taken for closing it, which would
    // stop the batch.
    QVERIFY(std::count(f.batch->Calls.begin(), f.batch->Calls.end(), "interrupt") == 0);
  }

  // Back from the tray the figures are right at once, paused too, and the
  // time spent paused does not count as work in the estimates.
  void BackFromTheTrayTheFiguresAreRight() {
    Fixture f(true);
    f.StartFile();
    ProgressWindow& form = *f.Form;
    // 150,000 bytes are 15 % of the 1,000,000 in the file and 5 % of the 3,000,000 in the batch,
    // and the title shows the latter.
    f.batch->Input.Position = 149'999;  // 15 % of the file after 10 s
    f.Elapsed = seconds(10);
    form.RefreshProgress();
    QCOMPARE(form.FileBar->Progress(), 15);
    QCOMPARE(form.windowTitle(), QString("5% - 1 of 3 - Ondrix"));
    form.showMinimized();
    QVERIFY(form.InTray());
    // In the tray the worker goes on to 23 % by 15 s, then the user pauses for 26 s.
    f.batch->Input.Position = 229'999;
    f.Elapsed = seconds(15);
    form.PauseOrResume();
    f.Elapsed = seconds(41);
    form.ViewItem->trigger();
    // No refresh is called for here: coming back does it, even while paused. The batch gauge shows
    // 7 because 230,000 of 3,000,000 is 7.67 %, cut to a whole number.
    QCOMPARE(form.FileBar->Progress(), 23);
    QCOMPARE(form.BatchBar->Progress(), 7);
    QCOMPARE(form.TrayIcon->toolTip(), QString("7% - 1 of 3 - Ondrix"));
    // 15 s of work for 230,000 of 3,000,000 bytes: the rest takes 15 / 230000 * 2770000 s.
    QCOMPARE(form.RemainingLabel->text(), ToQString(DurationText(15.0 / 230'000 * 2'770'000)));
    form.PauseOrResume();
    // Ten seconds after the resume the clock reads 51 s, of which 26 were paused, so 25 s count as
    // work.
    f.Elapsed = seconds(51);
    form.RefreshProgress();
    QCOMPARE(form.RemainingLabel->text(), ToQString(DurationText(25.0 / 230'000 * 2'770'000)));
  }

  void BatchEndsInTheTray() {
    Fixture f(true);
    f.StartFile();
    f.Form->showMinimized();
    QVERIFY(f.Form->InTray());
    // Waits until the main window has really gone, so that finding it visible below proves
    // EndShowing brought it back.
    QTRY_VERIFY_WITH_TIMEOUT(!f.MainWindowPlace.isVisible(), kPatienceMs);
    f.Form->WorkerEnded();
    f.Form->EndShowing();
    QVERIFY(!f.Form->InTray());
    QVERIFY(!f.Form->isVisible());
    QVERIFY(f.MainWindowPlace.isVisible());
    QVERIFY(f.MainWindowPlace.isEnabled());
    QVERIFY(!f.Form->TrayIcon->isVisible());
    QVERIFY(f.Form->ShowProgress);
  }

  void WithoutATrayMinimisingStaysOnTheTaskbar() {
    Fixture f(false);
    f.StartFile();
    f.batch->Calls.clear();
    f.Form->showMinimized();
    // Something that must not happen cannot be polled for, so the event loop gets a moment in
    // which a late hide would show itself. In Qt a minimised window still counts as visible.
    QTest::qWait(20);
    QVERIFY(!f.Form->InTray());
    QVERIFY(f.Form->isVisible());
    QVERIFY(f.MainWindowPlace.isVisible());
    QVERIFY(f.Form->ShowProgress);
    QVERIFY(f.Form->RefreshTimer->isActive());
    QVERIFY(!f.Form->ViewItem->isEnabled());
    QVERIFY(f.batch->Calls.empty());
  }

  void NoMinimizeTakesTheButtonAway() {
    Fixture f(true);
    f.State.Options.NoMinimize = true;  // read by the start-up after the window was made
    f.StartFile();
    // Qt hides a window whose flags are changed with setWindowFlags, so it is worth checking that
    // it is on the screen once the button is gone.
    QVERIFY(f.Form->isVisible());
    QVERIFY(!(f.Form->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(f.Form->windowFlags() & Qt::WindowSystemMenuHint);
    // Minimised all the same, it comes back, and nothing goes into the tray.
    f.Form->showMinimized();
    QVERIFY(!f.Form->InTray());
    // The window may come back only after further events, so both conditions are polled together.
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->isMinimized() && f.Form->isVisible(), kPatienceMs);
    QVERIFY(f.MainWindowPlace.isVisible());
    QVERIFY(!f.Form->ViewItem->isEnabled());  // "View..." is for a window in the tray
  }

  void Screenshots() {
    Fixture f;
    // Gives gauges that are partly filled and differ: 612,346 of 1,764,000 bytes is 34 % of the
    // file, and 2,376,346 of 5,292,000 is 44 % of the batch.
    f.batch->Input = {612'345, 1'764'000, 1'764'000, 5'292'000, 0, 0, 176'400};
    f.Elapsed = seconds(37);
    f.Form->FileStarted("/home/user/Music/Concert/03 - Allegro.wav", "/home/user/Music/Concert/03 - Allegro!.wav");
    f.Form->FileCounted(2, 3);
    f.Form->WorkerStarted();
    f.Form->RefreshProgress();
    QVERIFY(SaveScreenshot(f.Form.get(), "progress_normal"));
    f.Form->PauseOrResume();
    QVERIFY(SaveScreenshot(f.Form.get(), "progress_paused"));
  }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ProgressWindowTest)
#include "ProgressWindowTest.moc"
