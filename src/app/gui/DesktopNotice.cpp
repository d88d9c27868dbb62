#include "app/gui/DesktopNotice.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QSystemTrayIcon>
#include <QVariantMap>

namespace {

bool NotifyThroughService(const QString& title, const QString& text) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusInterface service("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                         "org.freedesktop.Notifications", bus);
  if (!service.isValid()) return false;
  service.setTimeout(2000);
  // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (-1: the server's).
  const QDBusReply<uint> reply = service.call("Notify", QString("Ondrix"), 0u, QString("ondrix"), title, text,
                                              QStringList(), QVariantMap(), -1);
  return reply.isValid();
}

}  // namespace

bool NotifyDesktop(const QString& title, const QString& text, QSystemTrayIcon* tray) {
  if (NotifyThroughService(title, text)) return true;
  if (tray == nullptr || !QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages())
    return false;
  tray->show();
  tray->showMessage(title, text, QSystemTrayIcon::Information);
  return true;
}
