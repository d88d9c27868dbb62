// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/WindowsModule.h"

#include "app/core/CommandLine.h"
#include "app/gui/RunDesktopWindows.h"

using namespace ondrix::app;
using namespace ondrix::gui;

// Hands the process's arguments, together with their parsed form, to RunDesktopWindows; default
// visibility lets dlsym find this entry.
extern "C" __attribute__((visibility("default"))) int OndrixRunWindows(int argc, char** argv) {
  return RunDesktopWindows(argc, argv, ParseCommandLine(argc, argv));
}
