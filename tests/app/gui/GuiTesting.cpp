// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuiTesting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <utility>

using namespace ondrix::app;
using namespace ondrix::gui;

// Drives and observes the program's windows from a test, using timers wherever a modal dialog
// would otherwise block the caller. MessageBoxAnswerer and WhenModal poll the active modal widget
// from inside the dialog's own event loop, so they must be set up before the code that opens it.
// TestRun builds the windows over a settings file in its own temporary folder, and the Ini
// functions read and write that same file by way of State.
bool SaveScreenshot(QWidget* window, const QString& name) {
  const QString folder = ONDRIX_SCREENSHOT_DIR;
  if (!QDir().mkpath(folder)) return false;
  return window->grab().save(QDir(folder).filePath(name + ".png"));
}

QString ShownAs(const QString& text, Qt::TextFormat format) {
  // AutoText counts as markup only when Qt's own guess says so; plain text and Markdown come back
  // untouched.
  const bool markup = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
  if (!markup) return text;
  QTextDocument document;
  document.setHtml(text);
  return document.toPlainText().replace(QChar::Nbsp, ' ');
}

QPalette DarkPalette() {
  QPalette dark;
  const QColor grey(53, 53, 53), deep(42, 42, 42), light(235, 235, 235), dim(127, 127, 127);
  for (const auto& [role, colour] : {std::pair{QPalette::Window, grey},
                                     {QPalette::Button, grey},
                                     {QPalette::Base, deep},
                                     {QPalette::AlternateBase, grey},
                                     {QPalette::WindowText, light},
                                     {QPalette::ButtonText, light},
                                     {QPalette::Text, light},
                                     {QPalette::ToolTipBase, deep},
                                     {QPalette::ToolTipText, light}}) {
    dark.setColor(role, colour);
  }
  // Must follow the loop above, which sets each colour for the active, inactive and disabled
  // groups alike; here only the disabled text is dimmed.
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    dark.setColor(QPalette::Disabled, role, dim);
  return dark;
}

int Contrast(const QImage& image, const QColor& background) {
  const int ground = qGray(background.rgb());
  int most = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      // Mostly transparent pixels are skipped. Light text of grey 235 on a ground of 53 gives 182;
      // an image with no opaque pixel gives 0.
      if (qAlpha(pixel) > 128) most = std::max(most, std::abs(qGray(pixel) - ground));
    }
  return most;
}

bool CentredOn(const QWidget* window, const QWidget* owner) {
  const QPoint off = window->frameGeometry().center() - owner->frameGeometry().center();
  return std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2;
}

MessageBoxAnswerer::MessageBoxAnswerer(QMessageBox::StandardButton answer) : fAnswer(answer) {
  connect(&fTimer, &QTimer::timeout, this, &MessageBoxAnswerer::Look);
  fTimer.start(5);
}

void MessageBoxAnswerer::Clear() {
  fTexts.clear();
  fTitles.clear();
  fIcons.clear();
  fInformativeTexts.clear();
  fShownTexts.clear();
}

void MessageBoxAnswerer::Look() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr || !box->isVisible() || box->property("answered").toBool()) return;
  // Marked before the click, so a later tick that still finds this box active neither records nor
  // answers it twice.
  box->setProperty("answered", true);
  fTexts << box->text();
  fTitles << box->windowTitle();
  fIcons << box->icon();
  fInformativeTexts << box->informativeText();
  fShownTexts << ShownAs(box->text(), box->textFormat());
  // A box with informative text adds two entries here, so positions in fShownTexts need not match
  // those in fTexts.
  if (const auto* details = box->findChild<QLabel*>("qt_msgbox_informativelabel"))
    fShownTexts << ShownAs(details->text(), details->textFormat());
  // A box that lacks the wanted button is rejected instead, so that its exec still returns.
  QAbstractButton* button = box->button(fAnswer);
  if (button != nullptr)
    button->click();
  else
    box->reject();
}

void WhenModal(std::function<void(QWidget*)> action) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    // Stopped before action runs, since action may spin the event loop and a further tick would
    // call it again. The timer deletes itself once it has served one dialog.
    timer->stop();
    timer->deleteLater();
    action(modal);
  });
  timer->start(5);
}

PrivateConfigHome::PrivateConfigHome() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(fDir.path())); }

#include <QComboBox>
#include <QTest>

#include "app/gui/MainWindow.h"
#include "app/gui/PreferencesDialog.h"

// Dir is declared before Windows because the settings path comes from it; State, Main and
// Preferences are then taken from the finished Windows.
TestRun::TestRun(const std::vector<std::string>& arguments)
    : Windows(std::make_unique<DesktopRun>(ParseCommandLine(arguments),
                                           QFile::encodeName(Dir.filePath("config/Ondrix/Ondrix.ini")).toStdString())),
      State(Windows->State),
      Main(Windows->Main.get()),
      Preferences(Windows->Preferences) {}

TestRun::~TestRun() = default;

QString TestRun::IniText() const {
  QFile file(QFile::decodeName(QByteArray::fromStdString(State.SettingsFileName)));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// Makes the parent folders first, and writes without text mode so that CR LF reaches the file
// unchanged.
void TestRun::WriteIni(const QString& text) const {
  const QString name = QFile::decodeName(QByteArray::fromStdString(State.SettingsFileName));
  QDir().mkpath(QFileInfo(name).path());
  QFile file(name);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text.toUtf8());
}

bool TestRun::IniExists() const {
  return QFile::exists(QFile::decodeName(QByteArray::fromStdString(State.SettingsFileName)));
}

// Home gives a known start whatever row was current; row 2 is then Home, Down, Down.
void ChooseRow(QComboBox* box, int row) {
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Home);
  for (int i = 0; i < row; ++i) QTest::keyClick(box, Qt::Key_Down);
}

// The last line is ended too: "a" and "b" give "a\r\nb\r\n".
QString IniLines(const QStringList& lines) { return lines.join("\r\n") + "\r\n"; }
