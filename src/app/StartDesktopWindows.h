// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace ondrix::app {

// Starts the desktop windows: opens their module and runs it. When the module
// cannot be opened (not installed, a Qt library missing), says so in one line
// that points at the command line, and returns exit status 2.

int StartDesktopWindows(int argc, char** argv);

}  // namespace ondrix::app
