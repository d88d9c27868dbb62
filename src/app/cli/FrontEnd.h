// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which front end a start gets: the windows when there is a display, the
// terminal when there is none (none of DISPLAY, WAYLAND_DISPLAY and
// QT_QPA_PLATFORM is set to a text) or when --headless was given.

#include "app/core/CommandLine.h"

namespace ondrix::cli {

enum class FrontEnd { Windows, Terminal };

bool HasDisplay();
FrontEnd ChooseFrontEnd(const app::CommandLine& commandLine);

// Flushes standard output at the end of a start that writes there (the
// version, the option list): status when all of it was written, else 1
// having said why on standard error.
int StandardOutputWritten(int status);

}  // namespace ondrix::cli
