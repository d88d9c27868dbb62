// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers for the window tests: screenshots under the build tree, answering
// modal message boxes, and a private settings folder.

#include <QImage>
#include <QMessageBox>
#include <QObject>
#include <QPalette>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

class QWidget;

// How long a test waits for something the program does by itself, which
// comes much sooner; only a stuck run meets it. Generous, since a loaded
// machine and the sanitizer builds are many times slower than a quiet one.
constexpr int kPatienceMs = 60000;

// Writes window's picture to <build>/tests/app/gui/screenshots/<name>.png; false on failure.
bool SaveScreenshot(QWidget* window, const QString& name);

// What a reader sees of text shown in format: markup read as Qt reads it
// (for a tooltip, AutoText), plain text as it is.
QString ShownAs(const QString& text, Qt::TextFormat format = Qt::AutoText);

// A dark palette as dark desktop themes give: light text on dark grey.
QPalette DarkPalette();
// The largest difference in lightness (0 to 255) between a pixel of image that
// is not transparent and background: how well its drawing stands out.
int Contrast(const QImage& image, const QColor& background);

// Whether window's frame stands centred on owner's (within the rounding of odd sizes).
bool CentredOn(const QWidget* window, const QWidget* owner);

// While alive, answers every modal message box that appears with answer and
// records its text. Boxes are met from a timer, so the code that opened one
// (exec) returns as usual.
class MessageBoxAnswerer : public QObject {
  Q_OBJECT
 public:
  explicit MessageBoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok);
  void SetAnswer(QMessageBox::StandardButton answer) { fAnswer = answer; }
  QStringList Texts() const { return fTexts; }
  QStringList Titles() const { return fTitles; }
  QList<QMessageBox::Icon> Icons() const { return fIcons; }
  QStringList InformativeTexts() const { return fInformativeTexts; }
  // The text and the informative text of each box as the reader saw them.
  QStringList ShownTexts() const { return fShownTexts; }
  void Clear();

 private:
  void Look();
  QMessageBox::StandardButton fAnswer;
  QStringList fTexts;
  QStringList fTitles;
  QList<QMessageBox::Icon> fIcons;
  QStringList fInformativeTexts;
  QStringList fShownTexts;
  QTimer fTimer;
};

// Runs action when the next modal dialog of type Dialog is up (then the test
// closes it itself). Used for windows shown with exec().
void WhenModal(std::function<void(QWidget*)> action);

// Points XDG_CONFIG_HOME at a fresh folder for the life of the object.
class PrivateConfigHome {
 public:
  PrivateConfigHome();
  QString Path() const { return fDir.path(); }

 private:
  QTemporaryDir fDir;
};

#include <memory>
#include <string>
#include <vector>

#include "app/gui/DesktopRun.h"
#include "app/gui/RunState.h"

namespace ondrix::gui {
class MainWindow;
}
namespace ondrix::gui {
class PreferencesDialog;
}
class QComboBox;

// The windows of one run, as the start-up creates them, over a settings file
// in a private folder. The start-up itself (DesktopRun::StartUp) is left to the test.
struct TestRun {
  // arguments: the command line without the program's name.
  explicit TestRun(const std::vector<std::string>& arguments = {});
  ~TestRun();

  QString IniText() const;  // the settings file's bytes; empty when there is none
  void WriteIni(const QString& text) const;
  bool IniExists() const;

  QTemporaryDir Dir;
  std::unique_ptr<ondrix::gui::DesktopRun> Windows;
  ondrix::gui::RunState& State;
  ondrix::gui::MainWindow* Main;
  ondrix::gui::PreferencesDialog* Preferences;
};

// Picks a row of a drop-down list with the keyboard, as a user would.
void ChooseRow(QComboBox* box, int row);

// The thirteen lines of a settings file, joined with CR LF.
QString IniLines(const QStringList& lines);
