// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/DesktopNotice.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include "app/gui/PlainText.h"

namespace ondrix::gui {

namespace {

// Sends one notification by the first way that works: the session bus service, then the tray
// icon's message, then nothing. The service is first asked for its capabilities, because they
// decide whether the text is escaped, and its reply to Notify decides whether the tray is tried at
// all. A hidden tray icon is shown for the message, and a timer looks after it again when the time
// is up.
bool NotifyThroughService(const QString& title, const QString& text) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusInterface service("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                         "org.freedesktop.Notifications", bus);
  if (!service.isValid()) return false;
  service.setTimeout(2000);
  // A service that reads markup in the body would read it in the names the text holds.
  const QDBusReply<QStringList> capabilities = service.call("GetCapabilities");
  // A failed GetCapabilities counts as no markup, and the text then goes out unescaped.
  const bool readsMarkup = capabilities.isValid() && capabilities.value().contains("body-markup");
  const QString body = readsMarkup ? EscapedForMarkup(text) : text;
  // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (-1: the server's).
  const QDBusReply<uint> reply =
      service.call("Notify", QString("Ondrix"), 0u, QString("ondrix"), title, body, QStringList(), QVariantMap(), -1);
  return reply.isValid();
}

}  // namespace

NoticeWay NotifyDesktop(const QString& title, const QString& text, QSystemTrayIcon* tray) {
  if (NotifyThroughService(title, text)) return NoticeWay::Service;
  if (tray == nullptr || !QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages())
    return NoticeWay::None;
  // An icon already on show gets no timer, so the message does not take it away afterwards.
  if (!tray->isVisible()) {
    tray->show();
    // The icon is the timer's context object: if it is destroyed first, the call is dropped and
    // the captured pointer is not used.
    QTimer::singleShot(kTrayMessageMs, tray, [tray] {
      const auto* owner = qobject_cast<const QWidget*>(tray->parent());
      if (owner == nullptr || !owner->isVisible()) tray->hide();
    });
  }
  tray->showMessage(title, text, QSystemTrayIcon::Information, kTrayMessageMs);
  return NoticeWay::TrayMessage;
}

}  // namespace ondrix::gui
