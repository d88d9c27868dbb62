// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/ManualWindow.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "app/gui/WindowLook.h"

namespace ondrix::gui {

// F1 in a window runs the shortcut's handler, which looks for that window's existing help window
// by object name and creates one if there is none. ShowTopic then loads the topic's address and
// brings the window forward. Closing only hides it, so the next F1 finds it again.
ManualWindow::ManualWindow(QWidget* owner) : QWidget(owner, Qt::Window), fBrowser(new QTextBrowser(this)) {
  setObjectName("HelpForm");
  setWindowTitle("Ondrix Help");
  resize(560, 480);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(fBrowser);
  fBrowser->setOpenExternalLinks(true);
}

void ManualWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

QUrl ManualWindow::TopicUrl(int helpContext) {
  QUrl url("qrc:/ondrix/manual.html");
  url.setFragment(QString("context-%1").arg(helpContext));
  return url;
}

void ManualWindow::ShowTopic(int helpContext) {
  fBrowser->setSource(TopicUrl(helpContext));
  // Placed only while hidden, so F1 on an open help window changes the topic without moving it.
  if (!isVisible()) PlaceOn(this, parentWidget());
  show();
  raise();
  activateWindow();
}

ManualWindow* ManualWindowOf(QWidget* window) {
  // Direct children only: a dialog owned by window may have a HelpForm of its own.
  return window->findChild<ManualWindow*>("HelpForm", Qt::FindDirectChildrenOnly);
}

void InstallHelpKey(QWidget* window, int helpContext) {
  auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
  key->setContext(Qt::WindowShortcut);
  QObject::connect(key, &QShortcut::activated, window, [window, helpContext] {
    ManualWindow* help = ManualWindowOf(window);
    if (help == nullptr) help = new ManualWindow(window);
    help->ShowTopic(helpContext);
  });
}

}  // namespace ondrix::gui
