// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-line desktop notification: through the freedesktop notification
// service on the session bus where it answers, otherwise as the tray icon's
// message where the desktop has a notification area; nothing where neither
// exists. The text is shown as it is, also by a service that reads markup.
// User-interface thread only; waits at most two seconds for the bus.

#include <QString>

#include <functional>

class QSystemTrayIcon;

namespace ondrix::gui {

// How long the tray icon shows its message, in milliseconds.
inline constexpr int kTrayMessageMs = 6000;

// Who took the notification. A tray message is drawn by the program itself
// and goes with it: a program about to end waits kTrayMessageMs for it.
enum class NoticeWay { None, Service, TrayMessage };

// How the windows send a notification; a test records them instead.
using DesktopNotifier = std::function<NoticeWay(const QString& title, const QString& text)>;

// tray: the icon whose message stands in when no service answers (may be
// null). An icon shown only for the message is hidden again after it, unless
// its window is on show by then.
NoticeWay NotifyDesktop(const QString& title, const QString& text, QSystemTrayIcon* tray);

}  // namespace ondrix::gui
