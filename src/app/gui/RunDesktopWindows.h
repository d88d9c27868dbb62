// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop front end: the windows of one run, for the three kinds of start.
// Makes the Qt application, creates the windows in the start-up order, runs the
// event loop until the main window (or, in a help-only start, the help window)
// closes, and returns the exit status. Main thread only.

#include "app/core/CommandLine.h"

namespace ondrix::gui {

int RunDesktopWindows(int argc, char** argv, const app::CommandLine& commandLine);

}  // namespace ondrix::gui
