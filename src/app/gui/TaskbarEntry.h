// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace ondrix::gui {

// Keeps a shown window out of the desktop's taskbar, so that one entry (the
// main window's) stands for the program. On X11 it asks the window manager
// for the _NET_WM_STATE_SKIP_TASKBAR state; elsewhere (Wayland, offscreen) it
// does nothing, and a dialog of the main window is left to the desktop.
// User-interface thread only.

// window must be shown (mapped): the window manager keeps the state from then on.
void KeepOffTheTaskbar(QWidget* window);

}  // namespace ondrix::gui
