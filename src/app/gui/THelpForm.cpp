/*
 * Shows the bundled HTML manual in a window of its own, at the passage for the window where F1 was
 * pressed. InstallHelpKey ties the key to a window, makes that window's help form when none is
 * found and otherwise reuses the one it finds by object name.
 */
#include "app/gui/THelpForm.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "app/gui/WindowLook.h"

namespace ondrix::gui {

THelpForm::THelpForm(QWidget* owner) : QWidget(owner, Qt::Window), fBrowser(new QTextBrowser(this)) {
  setObjectName("HelpForm");
  setWindowTitle("Ondrix Help");
  resize(560, 480);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(fBrowser);
  fBrowser->setOpenExternalLinks(true);
}

void THelpForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

QUrl THelpForm::TopicUrl(int helpContext) {
  QUrl url("qrc:/ondrix/manual.html");
  url.setFragment(QString("context-%1").arg(helpContext));
  return url;
}

void THelpForm::ShowTopic(int helpContext) {
  fBrowser->setSource(TopicUrl(helpContext));
  if (!isVisible()) PlaceOn(this, parentWidget());
  show();
  raise();
  activateWindow();
}

THelpForm* HelpFormOf(QWidget* window) {
  // The search relies on the object name given in the constructor. Looking at direct children
  // alone keeps a window from picking up the help form of another window nested below it.
  return window->findChild<THelpForm*>("HelpForm", Qt::FindDirectChildrenOnly);
}

void InstallHelpKey(QWidget* window, int helpContext) {
  auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
  key->setContext(Qt::WindowShortcut);
  QObject::connect(key, &QShortcut::activated, window, [window, helpContext] {
    THelpForm* help = HelpFormOf(window);
    if (help == nullptr) help = new THelpForm(window);
    help->ShowTopic(helpContext);
  });
}

}  // namespace ondrix::gui
