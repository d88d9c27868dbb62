// SPDX-License-Identifier: GPL-3.0-or-later
// The about box: its look, the link to the web page and its failure, F1.
#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include "GuiTesting.h"
#include "app/gui/AboutDialog.h"
#include "app/gui/ClickableLabel.h"
#include "app/gui/ManualWindow.h"

using namespace ondrix::gui;

// Checks the about box as a user meets it: the look of the window and its labels, a click on the
// web link with and without something to open it, and the F1 key. Each test builds its own
// AboutDialog. For the link, UrlRecorder takes the place of the browser and notes the addresses,
// while MessageBoxAnswerer collects the messages shown.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  // Has to be a slot, because QDesktopServices calls it by the name "Open".
  void Open(const QUrl& url) { urls << url; }
};

// Qt Test runs each private slot as a test, except that Labels_data only supplies the rows for
// Labels.
class AboutDialogTest : public QObject {
  Q_OBJECT
 private slots:
  void Window() {
    AboutDialog box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box, kPatienceMs));
    QCOMPARE(box.windowTitle(), QString("About Ondrix"));
    QCOMPARE(box.size(), QSize(284, 189));
    QVERIFY(box.windowFlags().testFlag(Qt::Tool));
    QVERIFY(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The picture covers the whole box, 284 by 189, and is scaled to fit it.
    QCOMPARE(box.Picture->geometry(), QRect(0, 0, 284, 189));
    QVERIFY(box.Picture->hasScaledContents());
    QVERIFY(!box.Picture->pixmap().isNull());
    QVERIFY(SaveScreenshot(&box, "about_box"));
  }

  // The first column is the object name by which Labels finds the widget, so renaming a label in
  // the dialog breaks its row here.
  void Labels_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("title") << "Label9"
                           << "Ondrix" << QColor(Qt::white);
    QTest::newRow("title shadow") << "Label10"
                                  << "Ondrix" << QColor(Qt::black);
    QTest::newRow("credit") << "Label1"
                            << "Written by the Ondrix developers" << QColor(Qt::white);
    QTest::newRow("version") << "Label3" << QString("Version %1 - 2026").arg(ONDRIX_VERSION_TEXT) << QColor(Qt::white);
    QTest::newRow("free") << "Label5"
                          << "Ondrix is free: use it and give it away." << QColor(Qt::white);
    QTest::newRow("invitation") << "Label8"
                                << "Comments and bug reports are welcome:" << QColor(Qt::white);
    QTest::newRow("mail 1") << "Label4"
                            << "ondrix@example.org" << QColor(Qt::white);
    QTest::newRow("mail 2") << "Label6"
                            << "ondrix-bugs@example.org" << QColor(Qt::white);
    QTest::newRow("link") << "Label7" << QString("Latest version at %1").arg(kWebPageAddress) << QColor(Qt::white);
  }
  void Labels() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    AboutDialog box;
    auto* label = box.findChild<QLabel*>(name);
    // A failed QVERIFY returns from the test, which protects the uses of label below.
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->palette().color(QPalette::WindowText), colour);
    QVERIFY(label->testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(box.rect().contains(label->geometry()));
  }

  void TitleHasShadow() {
    AboutDialog box;
    QCOMPARE(box.TitleShadowLabel->pos(), box.TitleLabel->pos() + QPoint(4, 4));
    QVERIFY(box.TitleLabel->font().bold());
    QCOMPARE(box.TitleLabel->font().pixelSize(), 19);
    QCOMPARE(box.TitleShadowLabel->font(), box.TitleLabel->font());
    // The white title is drawn over its black shadow.
    const QObjectList order = box.children();
    // Qt paints sibling widgets in child order, later ones on top, so the title needs the higher
    // index.
    QVERIFY(order.indexOf(box.TitleLabel) > order.indexOf(box.TitleShadowLabel));
    QCOMPARE(box.VersionLineLabel->alignment() & Qt::AlignRight, Qt::AlignRight);
  }

  void LinkOpensTheWebPage() {
    UrlRecorder recorder;
    // The handler is registered for the https scheme alone, so the address must use it to be
    // recorded.
    QDesktopServices::setUrlHandler("https", &recorder, "Open");
    MessageBoxAnswerer answerer;
    AboutDialog box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box, kPatienceMs));
    QCOMPARE(box.WebPageLabel->cursor().shape(), Qt::DragMoveCursor);
    QTest::mouseClick(box.WebPageLabel, Qt::LeftButton);
    // The handler is process-wide and points to a local object. It is removed before the
    // comparisons, as a failing one would return early.
    QDesktopServices::unsetUrlHandler("https");
    QCOMPARE(recorder.urls, QList<QUrl>{QUrl(kWebPageAddress)});
    // A successful opening must not show a message.
    QVERIFY(answerer.Texts().isEmpty());
  }

  // Depends on no https handler being left registered; otherwise the click would succeed and no
  // message would appear.
  void LinkWithoutBrowserSaysSo() {
    // The offscreen desktop cannot open web pages.
    MessageBoxAnswerer answerer;
    AboutDialog box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box, kPatienceMs));
    QTest::mouseClick(box.WebPageLabel, Qt::LeftButton);
    QCOMPARE(answerer.Texts(), QStringList{"Could not execute Web Browser."});
    QCOMPARE(answerer.Icons(), QList<QMessageBox::Icon>{QMessageBox::Critical});
  }

  void F1OpensItsTopic() {
    AboutDialog box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box, kPatienceMs));
    QTest::keyClick(&box, Qt::Key_F1);
    ManualWindow* help = ManualWindowOf(&box);
    QVERIFY(help != nullptr);
    QVERIFY(help->isVisible());
    // The manual scrolls to a topic through the fragment of its address, so this shows which one
    // F1 chose.
    QCOMPARE(help->Browser()->source().fragment(), QString("context-8"));
  }
};

// Supplies main with a QApplication, which widgets need. The moc file is included here because the
// Q_OBJECT classes are defined in a source file and not in a header.
QTEST_MAIN(AboutDialogTest)
#include "AboutDialogTest.moc"
