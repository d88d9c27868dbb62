// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/TaskbarEntry.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef ONDRIX_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#endif

namespace ondrix::gui {

#ifdef ONDRIX_HAVE_XCB
namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace
#endif

void KeepOffTheTaskbar(QWidget* window) {
#ifdef ONDRIX_HAVE_XCB
  // Only the X11 platform itself: others (offscreen among them) may answer for X11 without a connection.
  if (window == nullptr || !window->isVisible() || QGuiApplication::platformName() != "xcb") return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (screen == nullptr) return;
  // The request that the extended window manager hints define for a mapped window: a
  // client message to the root window, "add" (1) the state.
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(window->winId());
  message.type = Atom(connection, "_NET_WM_STATE");
  message.data.data32[0] = 1;
  message.data.data32[1] = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
  message.data.data32[2] = 0;
  message.data.data32[3] = 1;  // from a normal application
  xcb_send_event(connection, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
#else
  (void)window;
#endif
}

}  // namespace ondrix::gui
