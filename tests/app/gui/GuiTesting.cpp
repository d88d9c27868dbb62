#include "GuiTesting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

using namespace ondrix::app;
using namespace ondrix::gui;

bool SaveScreenshot(QWidget* window, const QString& name) {
  const QString folder = ONDRIX_SCREENSHOT_DIR;
  if (!QDir().mkpath(folder)) return false;
  return window->grab().save(QDir(folder).filePath(name + ".png"));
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
}

void MessageBoxAnswerer::Look() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr || !box->isVisible() || box->property("answered").toBool()) return;
  box->setProperty("answered", true);
  fTexts << box->text();
  fTitles << box->windowTitle();
  fIcons << box->icon();
  fInformativeTexts << box->informativeText();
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

void TestRun::WriteIni(const QString& text) const {
  const QString name = QFile::decodeName(QByteArray::fromStdString(State.SettingsFileName));
  QDir().mkpath(QFileInfo(name).path());
  QFile file(name);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text.toUtf8());
}

bool TestRun::IniExists() const {
  return QFile::exists(QFile::decodeName(QByteArray::fromStdString(State.SettingsFileName)));
}

void ChooseRow(QComboBox* box, int row) {
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Home);
  for (int i = 0; i < row; ++i) QTest::keyClick(box, Qt::Key_Down);
}

QString IniLines(const QStringList& lines) { return lines.join("\r\n") + "\r\n"; }
