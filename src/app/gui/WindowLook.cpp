// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/WindowLook.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace ondrix::gui {

QFont WindowFont(int pixelSize) {
  QFont font;
  font.setPixelSize(pixelSize);
  return font;
}

void SetFixedClientArea(QWidget* window, int width, int height) {
  window->setFont(WindowFont());
  window->setFixedSize(width, height);
}

QRect KeptInside(QRect rect, const QRect& area) {
  rect.setWidth(std::min(rect.width(), area.width()));
  rect.setHeight(std::min(rect.height(), area.height()));
  if (rect.right() > area.right()) rect.moveRight(area.right());
  if (rect.bottom() > area.bottom()) rect.moveBottom(area.bottom());
  if (rect.left() < area.left()) rect.moveLeft(area.left());
  if (rect.top() < area.top()) rect.moveTop(area.top());
  return rect;
}

// The room a window manager's frame takes around a client area: the window's
// own once it is framed; before that, that of the owner or of another shown
// window of the program, which the same window manager framed alike; with
// none framed yet, room for a common title bar and border (more is harmless:
// the window only keeps further from the edge).
QSize ExpectedFrameExtra(const QWidget* window, const QWidget* owner) {
  const auto extra = [](const QWidget* w) { return w->frameGeometry().size() - w->geometry().size(); };
  const auto framed = [&extra](const QWidget* w) {
    return w != nullptr && w->isVisible() && extra(w).width() > 0 && extra(w).height() > 0;
  };
  if (framed(window)) return extra(window);
  if (framed(owner)) return extra(owner);
  for (const QWidget* other : QApplication::topLevelWidgets())
    if (other != window && framed(other)) return extra(other);
  return QGuiApplication::platformName() == "xcb" ? QSize(8, 32) : QSize(0, 0);
}

namespace {

void PlaceWindow(QWidget* window, const QWidget* owner, bool centreOnOwner) {
  const QWidget* ownerWindow = owner != nullptr ? owner->window() : nullptr;
  QScreen* screen = ownerWindow != nullptr ? ownerWindow->screen() : window->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QSize frameExtra = ExpectedFrameExtra(window, ownerWindow);
  const QSize room = area.size() - frameExtra;
  if (window->width() > room.width() || window->height() > room.height()) {
    const QSize fitted = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (fitted.width() <= window->maximumWidth() && fitted.height() <= window->maximumHeight()) window->resize(fitted);
  }
  QRect frame(QPoint(0, 0), window->size() + frameExtra);
  const bool onOwner =
      centreOnOwner && ownerWindow != nullptr && ownerWindow->isVisible() && !ownerWindow->isMinimized();
  frame.moveCenter(onOwner ? ownerWindow->frameGeometry().center() : area.center());
  window->move(KeptInside(frame, area).topLeft());
  KeepOnScreenOnceFramed(window);
}

}  // namespace

void KeepOnScreenOnceFramed(QWidget* window, int triesLeft) {
  // The frame's real size is known only once the window manager framed the shown window.
  QTimer::singleShot(kFramingMs, window, [window, triesLeft] {
    if (!window->isVisible() || window->isMaximized() || window->isFullScreen()) return;
    QScreen* screen = window->screen();
    const QRect frame = window->frameGeometry();
    if (screen == nullptr) return;
    const QRect client = window->geometry();
    const bool framed = frame.width() > client.width() && frame.height() > client.height() && frame.contains(client) &&
                        client.top() > frame.top();
    if (!framed) {
      // Not framed yet (or never: offscreen, a manager without frames).
      if (triesLeft > 1) KeepOnScreenOnceFramed(window, triesLeft - 1);
      return;
    }
    const QRect area = screen->availableGeometry();
    if (area.contains(frame)) return;
    const QRect inside = KeptInside(frame, area);
    if (inside.size() != frame.size() && window->minimumSize() != window->maximumSize())
      window->resize(window->size() - (frame.size() - inside.size()));
    window->move(inside.topLeft());
  });
}

void CentreOnScreen(QWidget* window) { PlaceOn(window, nullptr); }

void CentreOnScreenOf(QWidget* window, const QWidget* owner) { PlaceWindow(window, owner, false); }

void PlaceOn(QWidget* window, const QWidget* owner) { PlaceWindow(window, owner, true); }

QString ShownText(const QString& text) {
  QString shown;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;  // "&&" is one "&"
    shown += text[i];
  }
  return shown;
}

QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(path) <= width) return path;
  const int slash = path.lastIndexOf('/');
  const QString name = path.mid(slash + 1);
  const QString folder = path.left(slash + 1);
  const int nameWidth = metrics.horizontalAdvance(name);
  // The folder keeps its last "/" so the name stays apart from what is left of it.
  const QString shortest = QString(QChar(0x2026)) + "/";
  if (slash >= 0 && nameWidth + metrics.horizontalAdvance(shortest) <= width) {
    const QString head = metrics.elidedText(folder.left(folder.size() - 1), Qt::ElideMiddle,
                                            width - nameWidth - metrics.horizontalAdvance('/'));
    const QString shown = head + "/" + name;
    if (!head.isEmpty() && metrics.horizontalAdvance(shown) <= width) return shown;
    return shortest + name;
  }
  return metrics.elidedText(name, Qt::ElideMiddle, width);
}

}  // namespace ondrix::gui
