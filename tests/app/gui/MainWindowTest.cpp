// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its controls, the linked drive, folder and file lists, the
// marker column beside the file list, and its buttons.
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTest>

#include <cstdlib>

#include "GuiTesting.h"
#include "TestAudio.h"
#include "app/core/AppErrors.h"
#include "app/gui/AboutDialog.h"
#include "app/gui/DriveComboBox.h"
#include "app/gui/FileListBox.h"
#include "app/gui/FolderListBox.h"
#include "app/gui/MainWindow.h"
#include "app/gui/PlayerButtonRow.h"
#include "app/gui/PreferencesDialog.h"
#include "app/gui/TextBridge.h"
#include "app/gui/WindowLook.h"

using namespace ondrix::app;
using namespace ondrix::gui;

namespace {

// Checks the main window by building a fresh TestRun in each test and working its real controls
// with simulated keys and clicks. Tests that need files fill a temporary folder and make it the
// current folder before building the run, because the window starts from there. A move is then
// checked in four places that must agree: the folder list, the file list, the stored settings and
// the process's current folder. The current folder outlives a run, so cleanup puts it back after
// each test.
void Touch(const QString& path) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT
 private:
  // Built with the test object, before any slot runs, so that configuration looked up through
  // XDG_CONFIG_HOME comes from a temporary folder and not from the user's own.
  PrivateConfigHome fConfig;
  QString fStartFolder = QDir::currentPath();

 private slots:
  // Runs after each test function and each data row. By then a test's temporary folder has been
  // removed, so without this the next test would start in a folder that no longer exists.
  void cleanup() { QDir::setCurrent(fStartFolder); }

  void Window() {
    TestRun run;
    MainWindow& form = *run.Main;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, kPatienceMs));
    QCOMPARE(form.windowTitle(), QString("Ondrix"));
    // Today's size as the default look, and no smaller; it may grow.
    QCOMPARE(form.size(), QSize(377, 335));
    QCOMPARE(form.minimumSize(), QSize(377, 335));
    QVERIFY(form.maximumWidth() > 377 && form.maximumHeight() > 335);
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Placed before its frame is known: centred within half the frame's size.
    const QPoint off = form.frameGeometry().center() - form.screen()->availableGeometry().center();
    QVERIFY2(std::abs(off.x()) <= 4 && std::abs(off.y()) <= 4, qPrintable(QString("%1,%2").arg(off.x()).arg(off.y())));
  }

  // Each row becomes one run of Controls with a window of its own. The first column is the object
  // name used to find the widget, and the column names and types must match the QFETCH lines
  // there.
  void Controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    QTest::newRow("drives") << "DriveComboBox1"
                            << "DriveComboBox"
                            << ""
                            << "Choose the drive of the files to compress";
    QTest::newRow("folders") << "DirectoryListBox1"
                             << "FolderListBox"
                             << ""
                             << "Choose the Directory of the WAV files to compress";
    QTest::newRow("files") << "FileListBox1"
                           << "FileListBox"
                           << ""
                           << "Select files you want to compress";
    QTest::newRow("markers") << "ListBox"
                             << "QListWidget"
                             << ""
                             << "";
    QTest::newRow("player group") << "GroupBox1"
                                  << "QGroupBox"
                                  << "Player"
                                  << "";
    QTest::newRow("format") << "FormatLabel"
                            << "QLabel"
                            << ""
                            << "Format of the selected item";
    QTest::newRow("player") << "MediaPlayer"
                            << "PlayerButtonRow"
                            << ""
                            << "Play the Selected Item";
    QTest::newRow("compress") << "Button2"
                              << "QPushButton"
                              << "Compress"
                              << "Compress the selected Files";
    QTest::newRow("all") << "Button4"
                         << "QPushButton"
                         << "*.*"
                         << "Select All Files from Directory";
    QTest::newRow("preferences") << "PrefButton"
                                 << "QPushButton"
                                 << "Preferences..."
                                 << "Choose your Preferences";
    QTest::newRow("about") << "Button1"
                           << "QPushButton"
                           << "?"
                           << "About this...F1 for help";
    QTest::newRow("summary") << "Label2"
                             << "QLabel"
                             << ""
                             << "The Format you have selected";
    // Built from the version macro, so the row follows a version change without an edit.
    QTest::newRow("version") << "VersionLabel"
                             << "QLabel" << QString("Ondrix %1").arg(ONDRIX_VERSION_TEXT) << "";
  }
  void Controls() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    TestRun run;
    MainWindow& form = *run.Main;
    // Searches the whole widget tree, so controls nested in the group box are found as well.
    auto* control = form.findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    // The class without its namespace.
    QCOMPARE(QString(control->metaObject()->className()).section("::", -1), kind);
    QCOMPARE(control->toolTip(), hint);
    if (auto* button = qobject_cast<QPushButton*>(control)) {
      // The expected captions hold no ampersand while the raw text must hold one, so the
      // comparison goes through ShownText.
      QCOMPARE(ShownText(button->text()), text);
      QVERIFY2(button->text().contains('&'), "every button has a mnemonic");
    }
    if (auto* group = qobject_cast<QGroupBox*>(control)) QCOMPARE(group->title(), text);
    if (auto* label = qobject_cast<QLabel*>(control)) {
      // Only the beginning is compared, so a label may go on after the expected text; a row
      // without text leaves the content open.
      QVERIFY(text.isEmpty() || label->text().startsWith(text));
      // The text must fit the label's width, or it would be cut off on screen.
      QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
    }
    if (auto* button = qobject_cast<QPushButton*>(control))
      QVERIFY(button->fontMetrics().horizontalAdvance(ShownText(button->text())) < button->width());
    // A control's own position is relative to its parent, so it is mapped to the window first; the
    // whole rectangle must then lie inside, not just its corner.
    const QRect inWindow(control->mapTo(&form, QPoint(0, 0)), control->size());
    QVERIFY(form.rect().contains(inWindow));
  }

  void MarkerColumnStandsBesideTheFileList() {
    TestRun run;
    MainWindow& form = *run.Main;
    QCOMPARE(form.MarkerColumn->width(), 17);
    // QRect::right() is the last pixel inside the rectangle, hence the 1: a column at x 10 with
    // width 17 ends at 26, and the file list must start at 27.
    QCOMPARE(form.MarkerColumn->geometry().right() + 1, form.FileList->x());
    QCOMPARE(form.MarkerColumn->y(), form.FileList->y());
    QCOMPARE(form.MarkerColumn->height(), form.FileList->height());
    // The column takes neither focus nor selection, so keyboard and mouse selection stay with the
    // file list beside it.
    QCOMPARE(form.MarkerColumn->focusPolicy(), Qt::NoFocus);
    QCOMPARE(form.MarkerColumn->selectionMode(), QAbstractItemView::NoSelection);
    QVERIFY(form.FileList->selectionMode() == QAbstractItemView::ExtendedSelection);
    QCOMPARE(form.FileList->Mask(), QString("*.wav"));
  }

  void DriveListShowsTheMountedVolumes() {
    TestRun run;
    MainWindow& form = *run.Main;
    QStringList roots;
    for (int i = 0; i < form.DriveBox->count(); ++i) roots << form.DriveBox->itemData(i).toString();
    QVERIFY(roots.contains("/"));
    for (const QString& root : roots) {
      const QStorageInfo volume(root);
      QVERIFY(volume.isValid());
      // Holds only for a mount point: for a folder inside a volume, rootPath would give the
      // volume's root and differ from the entry.
      QCOMPARE(volume.rootPath(), root);
      // The root is accepted whatever its device, as in a container where it may be an overlay;
      // other entries must sit on a device under /dev.
      QVERIFY(root == "/" || volume.device().startsWith("/dev/"));
    }
    // removeDuplicates returns how many entries it took out, so 0 means that no volume is listed
    // twice.
    QCOMPARE(roots.removeDuplicates(), 0);
    // The volume shown is the one that holds the folder shown.
    QCOMPARE(form.DriveBox->Drive(), QStorageInfo(form.FolderList->Directory()).rootPath());
  }

  void ChoosingADriveMovesTheFolderList() {
    QTemporaryDir folder;
    // Set before TestRun is built, since the folder list opens on the current folder.
    QVERIFY(QDir::setCurrent(folder.path()));
    TestRun run;
    MainWindow& form = *run.Main;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, kPatienceMs));
    // Compared in canonical form, because the temporary path may run through a symbolic link.
    QCOMPARE(form.FolderList->Directory(), QDir(folder.path()).canonicalPath());
    const int root = form.DriveBox->findData("/");
    QVERIFY(root >= 0);
    // Picked from the drop-down, as a user does (here the folder's own volume, its root).
    DriveComboBox* drives = form.DriveBox;
    // The popup has to be open before the row's rectangle is asked for. That rectangle is in
    // viewport coordinates, so the click goes to the viewport and not to the view.
    drives->showPopup();
    QAbstractItemView* popup = drives->view();
    QVERIFY(QTest::qWaitForWindowExposed(popup->window(), kPatienceMs));
    const QRect item = popup->visualRect(drives->model()->index(root, 0));
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, item.center());
    QCOMPARE(form.FolderList->Directory(), QString("/"));
    QCOMPARE(run.State.settings.SourceFolder, std::string("/"));
    QCOMPARE(QDir::currentPath(), QString("/"));
    QCOMPARE(form.FileList->Directory(), QString("/"));
  }

  void FolderListDrivesTheFileList() {
    QTemporaryDir top;
    const QString base = QDir(top.path()).canonicalPath();
    QVERIFY(QDir(base).mkpath("music/live"));
    QVERIFY(QDir(base).mkpath("other"));
    // The mixed case shows that the mask "*.wav" ignores case and that the names sort without
    // regard to it; notes.txt must be left out.
    Touch(base + "/music/b.wav");
    Touch(base + "/music/A.WAV");
    Touch(base + "/music/notes.txt");
    Touch(base + "/music/c.Wav");
    QVERIFY(QDir::setCurrent(base));
    TestRun run;
    MainWindow& form = *run.Main;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, kPatienceMs));
    FolderListBox* folders = form.FolderList;

    // Rows: the ancestors down to the folder, then its subfolders.
    const QStringList ancestors = base.split('/', Qt::SkipEmptyParts);
    // The 1 is the root row and the 2 are "music" and "other". For a base of /tmp/x there are two
    // ancestors, so 5 rows: "/" at row 0, the base at row 2 and its subfolders at rows 3 and 4.
    QCOMPARE(folders->count(), ancestors.size() + 1 + 2);
    QCOMPARE(folders->PathOf(0), QString("/"));
    QCOMPARE(folders->PathOf(ancestors.size()), base);
    QCOMPARE(folders->currentRow(), ancestors.size());
    QCOMPARE(folders->item(ancestors.size() + 1)->text(), QString("music"));
    QCOMPARE(folders->item(ancestors.size() + 2)->text(), QString("other"));

    // Enter on "music" moves the folder list, the current folder and the file list.
    folders->setFocus();
    folders->setCurrentRow(ancestors.size() + 1);
    QTest::keyClick(folders, Qt::Key_Return);
    // Waits with the event loop running, so the test holds whether the move happens within the key
    // press or just after it.
    QTRY_COMPARE_WITH_TIMEOUT(folders->Directory(), base + "/music", kPatienceMs);
    QCOMPARE(run.State.settings.SourceFolder, ToStdString(base + "/music"));
    QCOMPARE(QDir::currentPath(), base + "/music");
    QCOMPARE(form.FileList->Names(), (QStringList{"A.WAV", "b.wav", "c.Wav"}));
    QCOMPARE(folders->item(folders->count() - 1)->text(), QString("live"));

    // Double click on an ancestor goes back up.
    QListWidgetItem* up = folders->item(ancestors.size());
    const QRect row = folders->visualItemRect(up);
    // A single click comes first, as with a real mouse, where a double click follows a first press
    // and release.
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, row.center());
    QTRY_COMPARE_WITH_TIMEOUT(folders->Directory(), base, kPatienceMs);
    QVERIFY(form.FileList->Names().isEmpty());
    QVERIFY(SaveScreenshot(&form, "form1_lists"));

    // A folder that vanished after it was listed: the error names it and nothing moves.
    QVERIFY(QDir(base).rmdir("other"));
    // Must exist before the key press, since the error box would otherwise wait for an answer that
    // never comes.
    MessageBoxAnswerer answerer;
    folders->setCurrentRow(folders->count() - 1);
    QTest::keyClick(folders, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.Texts().size(), 1, kPatienceMs);
    QVERIFY2(answerer.Texts()[0].contains(base + "/other"), qPrintable(answerer.Texts()[0]));
    QCOMPARE(folders->Directory(), base);
    QCOMPARE(QDir::currentPath(), base);
    QCOMPARE(run.State.settings.SourceFolder, ToStdString(base));
    // Called directly, MoveFolder must pass the failure to its caller as an exception; started
    // from the list, the same failure ends in a message box.
    QVERIFY_THROWS_EXCEPTION(InOutError, form.MoveFolder(ToStdString(base + "/other")));
  }

  void SelectAllButton() {
    QTemporaryDir top;
    // The files are made before the window, so that they are there when its list is first filled.
    for (const char* name : {"one.wav", "two.wav", "three.wav"}) MakePcmFile(ToStdString(top.filePath(name)), 0.1);
    QVERIFY(QDir::setCurrent(top.path()));
    TestRun run;
    MainWindow& form = *run.Main;
    QTest::mouseClick(form.SelectAllButton, Qt::LeftButton);
    QCOMPARE(form.FileList->selectedItems().size(), 3);
  }

  void AboutButtonShowsTheAboutBoxModally() {
    TestRun run;
    MainWindow& form = *run.Main;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, kPatienceMs));
    QWidget* seen = nullptr;
    // Armed before the click, because the click does not return until the modal box is closed.
    // That is also why a reference to the local variable can be captured here.
    WhenModal([&seen](QWidget* modal) {
      seen = modal;
      QVERIFY(SaveScreenshot(modal, "about_box_from_main"));
      modal->close();
    });
    QTest::mouseClick(form.AboutButton, Qt::LeftButton);
    // If no dialog came up, seen would still be null and this check would fail. The lines here use
    // the box after it was closed, so they rely on closing not deleting it.
    QVERIFY(qobject_cast<AboutDialog*>(seen) != nullptr);
    QCOMPARE(seen->parent(), &form);
    QCOMPARE(form.findChildren<AboutDialog*>().size(), 1);
  }
};

// Creates the QApplication that widgets need, then the test object, and runs its private slots.
// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
