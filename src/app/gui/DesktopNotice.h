#pragma once
// A one-line desktop notification: through the freedesktop notification
// service on the session bus where it answers, otherwise as the tray icon's
// message where the desktop has a notification area; nothing where neither
// exists. User-interface thread only; waits at most two seconds for the bus.

#include <QString>

#include <functional>

class QSystemTrayIcon;

// How the windows send a notification; a test records them instead.
using TDesktopNotifier = std::function<void(const QString& title, const QString& text)>;

// tray: the icon whose message stands in when no service answers (may be null).
// True when the notification was handed to someone.
bool NotifyDesktop(const QString& title, const QString& text, QSystemTrayIcon* tray);
