#include "app/gui/THelpForm.h"

#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "app/gui/WindowLook.h"

THelpForm::THelpForm(QWidget* owner) : QWidget(owner, Qt::Window), fBrowser(new QTextBrowser(this)) {
  setObjectName("HelpForm");
  setWindowTitle("Ondrix Help");
  resize(560, 480);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(fBrowser);
  fBrowser->setOpenExternalLinks(true);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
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
