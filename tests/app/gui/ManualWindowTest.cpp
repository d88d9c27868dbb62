// SPDX-License-Identifier: GPL-3.0-or-later
// The manual inside the program, and F1 in each window opening its topic.
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <functional>
#include <memory>

#include "GuiTesting.h"
#include "app/gui/AboutDialog.h"
#include "app/gui/CommandLineHelpWindow.h"
#include "app/gui/MainWindow.h"
#include "app/gui/ManualWindow.h"
#include "app/gui/PreferencesDialog.h"
#include "app/gui/RunState.h"

using namespace ondrix::gui;

// Picks, or makes, the window of a run to press F1 in; the run owns it.
using WindowPicker = std::function<QWidget*(TestRun&)>;
// QFETCH and addColumn carry the picker through QVariant, which needs the type declared at global
// scope before the class uses it.
Q_DECLARE_METATYPE(WindowPicker)

class ManualWindowTest : public QObject {
  Q_OBJECT
 private slots:
  // Each context number is tied to the heading its topic must have, so renumbering a topic or
  // rewording its heading in the manual fails that row.
  void ManualHasEveryTopic_data() {
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("heading");
    QTest::newRow("main window") << 1 << "Main window";
    QTest::newRow("preferences") << 4 << "Preferences";
    QTest::newRow("progress") << 6 << "Progress window";
    QTest::newRow("about") << 8 << "About box";
    QTest::newRow("command line") << 10 << "Command line";
  }
  void ManualHasEveryTopic() {
    QFETCH(int, context);
    QFETCH(QString, heading);
    QWidget owner;
    ManualWindow help(&owner);
    help.ShowTopic(context);
    QVERIFY(QTest::qWaitForWindowExposed(&help, kPatienceMs));
    QCOMPARE(help.Browser()->source(), ManualWindow::TopicUrl(context));
    // The topic's anchor is its heading, and the window shows it.
    QTextDocument* manual = help.Browser()->document();
    // Stays null until the anchor turns up, so it both ends the search and tells the check below
    // that the topic is missing.
    QTextCursor found;
    for (QTextBlock block = manual->begin(); block.isValid() && found.isNull(); block = block.next())
      for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
        if (fragment.fragment().charFormat().anchorNames().contains(QString("context-%1").arg(context))) {
          QCOMPARE(block.text(), heading);
          found = QTextCursor(block);
        }
    QVERIFY2(!found.isNull(), qPrintable(QString("no topic for context %1").arg(context)));
    // The cursor rectangle is in viewport coordinates, so it lies inside the viewport only if the
    // browser really scrolled to the heading.
    QVERIFY(help.Browser()->viewport()->rect().contains(help.Browser()->cursorRect(found)));
    if (context == 1) QVERIFY(SaveScreenshot(&help, "help_form"));
  }

  void F1InEachWindow_data() {
    QTest::addColumn<WindowPicker>("pick");
    QTest::addColumn<int>("context");
    QTest::newRow("MainWindow") << WindowPicker([](TestRun& run) -> QWidget* { return run.Main; }) << 1;
    QTest::newRow("PreferencesDialog") << WindowPicker([](TestRun& run) -> QWidget* { return run.Preferences; }) << 4;
    QTest::newRow("AboutDialog") << WindowPicker([](TestRun& run) -> QWidget* { return new AboutDialog(run.Main); })
                                 << 8;
    QTest::newRow("CommandLineHelpWindow")
        << WindowPicker([](TestRun& run) -> QWidget* { return new CommandLineHelpWindow(run.Main); }) << 10;
  }
  // Presses F1 twice with a close between, and compares the pointer of the manual window to show
  // that the second press makes no new one.
  void F1InEachWindow() {
    QFETCH(WindowPicker, pick);
    QFETCH(int, context);
    TestRun run;
    QWidget* window = pick(run);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window, kPatienceMs));
    // With no manual window before the key press, the one found afterwards must come from F1.
    QVERIFY(ManualWindowOf(window) == nullptr);
    // F1 works from a child control too; a second F1 reuses the window.
    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    QTest::keyClick(target, Qt::Key_F1);
    ManualWindow* help = ManualWindowOf(window);
    QVERIFY(help != nullptr);
    QVERIFY(help->isVisible());
    QCOMPARE(help->Browser()->source().fragment(), QString("context-%1").arg(context));
    // Closing must only hide the window: the same pointer is compared and used again after the
    // next F1, so deletion on close would break this.
    help->close();
    // The key goes to the window itself this time, so both the focused child and the window are
    // covered where they differ.
    QTest::keyClick(window, Qt::Key_F1);
    QCOMPARE(ManualWindowOf(window), help);
    QVERIFY(help->isVisible());
  }
};

QTEST_MAIN(ManualWindowTest)
#include "ManualWindowTest.moc"
