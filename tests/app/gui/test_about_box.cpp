// The about box: its look, the link to the web page and its failure, F1.
#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include "GuiTesting.h"
#include "app/gui/TAboutBox.h"
#include "app/gui/TClickLabel.h"
#include "app/gui/THelpForm.h"

using namespace ondrix::gui;

// Checks the about box by building a fresh one in each test, then reading its widgets directly or
// sending it mouse clicks and keys. UrlRecorder takes the place of the web browser: while it is
// registered with QDesktopServices, a clicked link ends up in its list instead of on the desktop.
// MessageBoxAnswerer gathers the texts and icons of message boxes, so the tests can tell a link
// that opened quietly from one that failed.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void Open(const QUrl& url) { urls << url; }
};

class TestAboutBox : public QObject {
  Q_OBJECT
 private slots:
  void Window() {
    TAboutBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box, kPatienceMs));
    QCOMPARE(box.windowTitle(), QString("About Ondrix"));
    QCOMPARE(box.size(), QSize(284, 189));
    QVERIFY(box.windowFlags().testFlag(Qt::Tool));
    QVERIFY(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The picture fills the whole client area, so the labels lie on top of it.
    QCOMPARE(box.Image1->geometry(), QRect(0, 0, 284, 189));
    QVERIFY(box.Image1->hasScaledContents());
    QVERIFY(!box.Image1->pixmap().isNull());
    QVERIFY(SaveScreenshot(&box, "about_box"));
  }

  void Labels_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("title") << "Label9" << "Ondrix" << QColor(Qt::white);
    QTest::newRow("title shadow") << "Label10" << "Ondrix" << QColor(Qt::black);
    QTest::newRow("credit") << "Label1" << "Written by the Ondrix developers" << QColor(Qt::white);
    QTest::newRow("version") << "Label3" << QString("Version %1 - 2026").arg(ONDRIX_VERSION_TEXT) << QColor(Qt::white);
    QTest::newRow("free") << "Label5" << "Ondrix is free: use it and give it away." << QColor(Qt::white);
    QTest::newRow("invitation") << "Label8" << "Comments and bug reports are welcome:" << QColor(Qt::white);
    QTest::newRow("mail 1") << "Label4" << "ondrix@example.org" << QColor(Qt::white);
    QTest::newRow("mail 2") << "Label6" << "ondrix-bugs@example.org" << QColor(Qt::white);
    QTest::newRow("link") << "Label7" << QString("Latest version at %1").arg(kWebPageAddress) << QColor(Qt::white);
  }
  // Runs once for each row of Labels_data, with a new box each time.
  void Labels() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    TAboutBox box;
    // Looks the label up by its object name, not by the member, so the two must stay in step with
    // the rows above.
    auto* label = box.findChild<QLabel*>(name);
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->palette().color(QPalette::WindowText), colour);
    QVERIFY(label->testAttribute(Qt::WA_TranslucentBackground));
    // A text that makes its label outgrow the 284 by 189 window fails here.
    QVERIFY(box.rect().contains(label->geometry()));
  }

  void TitleHasShadow() {
    TAboutBox box;
    QCOMPARE(box.Label10->pos(), box.Label9->pos() + QPoint(4, 4));
    QVERIFY(box.Label9->font().bold());
    QCOMPARE(box.Label9->font().pixelSize(), 19);
    QCOMPARE(box.Label10->font(), box.Label9->font());
    // The white title is drawn over its black shadow.
    const QObjectList order = box.children();
    // Qt paints siblings in the order of the child list, so the later one covers the earlier.
    QVERIFY(order.indexOf(box.Label9) > order.indexOf(box.Label10));
    // Masked, so that the vertical alignment does not matter.
    QCOMPARE(box.Label3->alignment() & Qt::AlignRight, Qt::AlignRight);
  }

  void LinkOpensTheWebPage() {
    UrlRecorder recorder;
    // The slot is found by its name at run time, so renaming Open without changing this string
    // breaks the link to it.
    QDesktopServices::setUrlHandler("https", &recorder, "Open");
    MessageBoxAnswerer answerer;
    TAboutBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box, kPatienceMs));
    QCOMPARE(box.Label7->cursor().shape(), Qt::DragMoveCursor);
    QTest::mouseClick(box.Label7, Qt::LeftButton);
    // The handler is registered for the whole process. It is removed before the comparisons
    // because a failed one returns at once, and the recorder is gone when the test ends.
    QDesktopServices::unsetUrlHandler("https");
    // Comparing the whole list also proves that one click opens the page just once.
    QCOMPARE(recorder.urls, QList<QUrl>{QUrl(kWebPageAddress)});
    QVERIFY(answerer.Texts().isEmpty());
  }

  // No handler is registered for https here, so the click goes on to the platform, and its refusal
  // must reach the user as a critical message.
  void LinkWithoutBrowserSaysSo() {
    // The offscreen desktop cannot open web pages.
    MessageBoxAnswerer answerer;
    TAboutBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box, kPatienceMs));
    QTest::mouseClick(box.Label7, Qt::LeftButton);
    QCOMPARE(answerer.Texts(), QStringList{"Could not execute Web Browser."});
    QCOMPARE(answerer.Icons(), QList<QMessageBox::Icon>{QMessageBox::Critical});
  }

  void F1OpensItsTopic() {
    TAboutBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box, kPatienceMs));
    QTest::keyClick(&box, Qt::Key_F1);
    THelpForm* help = HelpFormOf(&box);
    QVERIFY(help != nullptr);
    QVERIFY(help->isVisible());
    // The fragment is the part of the address after "#", which shows that the manual opened at
    // this topic and not merely at its start.
    QCOMPARE(help->Browser()->source().fragment(), QString("context-8"));
  }
};

QTEST_MAIN(TestAboutBox)
#include "test_about_box.moc"
