#include "app/gui/WindowLook.h"

#include <QScreen>
#include <QWidget>

QFont WindowFont(int pixelSize) {
  QFont font;
  font.setPixelSize(pixelSize);
  return font;
}

void SetFixedClientArea(QWidget* window, int width, int height) {
  window->setFont(WindowFont());
  window->setFixedSize(width, height);
}

void CentreOnScreen(QWidget* window) {
  const QScreen* screen = window->screen();
  if (screen == nullptr) return;
  QRect frame = window->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}
