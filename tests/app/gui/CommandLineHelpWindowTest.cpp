// The command-line help window: the option list, and OK as the only way out.
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "GuiTesting.h"
#include "app/gui/CommandLineHelpWindow.h"

using namespace ondrix::gui;

class CommandLineHelpWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void Window() {
    CommandLineHelpWindow form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, kPatienceMs));
    QCOMPARE(form.windowTitle(), QString("Ondrix"));
    QCOMPARE(form.size(), QSize(200, 146));
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags.testFlag(Qt::Tool));
    for (Qt::WindowType button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                  Qt::WindowSystemMenuHint})
      QVERIFY(!flags.testFlag(button));
    QVERIFY(form.HeadingLabel->font().underline());
    QCOMPARE(form.HeadingLabel->font().pixelSize(), 16);
    QCOMPARE(form.HeadingLabel->text(), QString("Command line options:"));
    QVERIFY(SaveScreenshot(&form, "cl_form"));
  }

  void Options_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::newRow("Label1") << "Label1"
                            << "/Freq=0...8" << 0 << 0;
    QTest::newRow("Label2") << "Label2"
                            << "/mono" << 0 << 1;
    QTest::newRow("Label3") << "Label3"
                            << "/NoQuick" << 0 << 2;
    QTest::newRow("Label4") << "Label4"
                            << "/OutputMP3" << 0 << 3;
    QTest::newRow("Label5") << "Label5"
                            << "/OutputBoth" << 0 << 4;
    QTest::newRow("Label6") << "Label6"
                            << "/Delete" << 1 << 0;
    QTest::newRow("Label7") << "Label7"
                            << "/Priority=2...8" << 1 << 1;
    QTest::newRow("Label10") << "Label10"
                             << "/Dest=dest_path" << 1 << 2;
    QTest::newRow("Label11") << "Label11"
                             << "/noMinimize" << 1 << 3;
  }
  void Options() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, column);
    QFETCH(int, row);
    CommandLineHelpWindow form;
    auto* label = form.findChild<QLabel*>(name);
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), text);
    // Rows and columns by place: under the heading, left or right column.
    const QLabel* first = column == 0 ? form.FreqOptionLabel : form.DeleteOptionLabel;
    QCOMPARE(label->x(), first->x());
    QCOMPARE(label->y(), first->y() + row * (form.MonoOptionLabel->y() - form.FreqOptionLabel->y()));
    QVERIFY(label->y() > form.HeadingLabel->geometry().bottom());
    QCOMPARE(column == 0, label->x() < form.width() / 2);
    QVERIFY(form.rect().contains(label->geometry()));
    // The text fits its place.
    QVERIFY(label->fontMetrics().horizontalAdvance(text) <= label->width());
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
    QVERIFY(form.width() / 2 - 2 <= form.OkButton->geometry().center().x());
    QVERIFY(form.OkButton->geometry().center().x() <= form.width() / 2 + 2);
    QTest::mouseClick(form.OkButton, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(form.result(), int(QDialog::Accepted));
  }
};

QTEST_MAIN(CommandLineHelpWindowTest)
#include "CommandLineHelpWindowTest.moc"
