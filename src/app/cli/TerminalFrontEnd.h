// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The terminal front end: the start of a machine without a display. "/?"
// prints the option list, an unattended start runs the batch with a progress
// bar on standard error, an interactive start says it needs a display.
// Runs on the calling thread, which becomes the batch's UI thread.

#include "app/core/CommandLine.h"

namespace ondrix::cli {

// Returns the exit status (see ExitStatus.h).
int RunTerminal(const app::CommandLine& commandLine);

}  // namespace ondrix::cli
