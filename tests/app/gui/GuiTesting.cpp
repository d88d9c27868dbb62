#include "GuiTesting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

bool SaveScreenshot(QWidget* window, const QString& name) {
  const QString folder = ONDRIX_SCREENSHOT_DIR;
  if (!QDir().mkpath(folder)) return false;
  return window->grab().save(QDir(folder).filePath(name + ".png"));
}

MessageBoxAnswerer::MessageBoxAnswerer(QMessageBox::StandardButton answer) : fAnswer(answer) {
  connect(&fTimer, &QTimer::timeout, this, &MessageBoxAnswerer::Look);
  fTimer.start(5);
}

void MessageBoxAnswerer::Clear() {
  fTexts.clear();
  fTitles.clear();
  fIcons.clear();
}

void MessageBoxAnswerer::Look() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr || !box->isVisible() || box->property("answered").toBool()) return;
  box->setProperty("answered", true);
  fTexts << box->text();
  fTitles << box->windowTitle();
  fIcons << box->icon();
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
