// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line help window: every option of the option table with what
// it does, and OK as the only way out.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include "GuiTesting.h"
#include "app/core/OptionTable.h"
#include "app/gui/CommandLineHelpWindow.h"
#include "app/gui/TextBridge.h"

using namespace ondrix::app;
using namespace ondrix::gui;

// Opens the help window afresh in each test and checks its frame, texts and layout, then that
// Escape and OK each close it. The row checks take their expected texts from OptionTable(), the
// same source they hold the window to, so only the spellings typed out here need care when an
// option changes. Each slot owns its form and waits until it is exposed before it reads geometry
// or sends input, so no state passes between tests.
class CommandLineHelpWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void Window() {
    CommandLineHelpWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, kPatienceMs));
    QCOMPARE(form.windowTitle(), QString("Ondrix"));
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags.testFlag(Qt::Tool));
    // Tested one by one: a single testFlag() over the combined hints would be false as soon as one
    // of them was missing.
    for (Qt::WindowType button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                  Qt::WindowSystemMenuHint})
      QVERIFY(!flags.testFlag(button));
    QVERIFY(form.HeadingLabel->font().underline());
    QCOMPARE(form.HeadingLabel->font().pixelSize(), 16);
    QCOMPARE(form.HeadingLabel->text(), QString("Command line options:"));
    QVERIFY(form.SpellingNote->text().contains("--freq=2"));
    QVERIFY(SaveScreenshot(&form, "cl_form"));
  }

  // Each option of the table, in its order, with its help as one flowing line;
  // on a screen tall enough every row is in view without scrolling.
  void EveryOptionWithWhatItDoes() {
    CommandLineHelpWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, kPatienceMs));
    const std::vector<OptionSpec>& table = OptionTable();
    // Compared before the loop, which uses the table's row numbers to index OptionRows; a mismatch
    // leaves the test here.
    QCOMPARE(form.OptionRows.size(), table.size());
    QStringList listed;
    for (std::size_t row = 0; row < table.size(); ++row) {
      const auto& [name, help] = form.OptionRows[row];
      QCOMPARE(name->text(), ToQString(table[row].Listed));
      // simplified() turns each run of white space, line breaks included, into one space.
      QCOMPARE(help->text(), ToQString(table[row].Help).simplified());
      QVERIFY(!help->text().isEmpty());
      QCOMPARE(name->textFormat(), Qt::PlainText);
      QVERIFY(name->fontMetrics().horizontalAdvance(name->text()) <= name->width());
      QVERIFY(name->geometry().right() < help->geometry().left());
      QCOMPARE(name->y(), help->y());
      listed << name->text();
    }
    // Typed out because the loop above would not notice an option that vanished from the table
    // itself.
    for (const char* option : {"/Trash", "/Jobs=N", "/SkipExisting", "/Recursive", "/Report=FILE", "/Bitrate=kbit/s",
                               "/VBR=0...9", "/noMinimize", "/Dest=dest_path"})
      QVERIFY2(listed.contains(option), option);
    const QScreen* screen = form.screen();
    // A form 700 pixels high needs 740 available; on a lower screen the list may have to scroll.
    if (screen->availableGeometry().height() >= form.height() + 40) {
      const QWidget* last = form.OptionRows.back().second;
      const QRect inView = form.OptionList->viewport()->rect();
      QVERIFY(inView.contains(QRect(last->mapTo(form.OptionList->viewport(), QPoint(0, 0)), last->size())));
    }
  }

  void EscapeClosesAsOkDoes() {
    CommandLineHelpWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, kPatienceMs));
    QSignalSpy finished(&form, &QDialog::finished);
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    QCOMPARE(finished.count(), 1);
  }

  void OkCloses() {
    CommandLineHelpWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, kPatienceMs));
    QSignalSpy finished(&form, &QDialog::finished);
    QCOMPARE(form.OkButton->text(), QString("&OK"));
    // Two pixels of play for rounding: a width of 401 halves to 200, so 198 to 202 passes.
    QVERIFY(form.width() / 2 - 2 <= form.OkButton->geometry().center().x());
    QVERIFY(form.OkButton->geometry().center().x() <= form.width() / 2 + 2);
    QTest::mouseClick(form.OkButton, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(form.result(), int(QDialog::Accepted));
  }
};

// Q_OBJECT stands in a .cpp file here, so the moc output is included after the class.
QTEST_MAIN(CommandLineHelpWindowTest)
#include "CommandLineHelpWindowTest.moc"
