// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop windows as a module: the file the program opens with dlopen and
// its one entry, a plain C function so that no C++ type crosses between the
// program and the module. The module parses the command line itself.
// No Qt here: the program includes this header.

inline constexpr const char* WindowsModuleFileName = "libondrix-windows.so";
inline constexpr const char* WindowsModuleEntryName = "OndrixRunWindows";

// Runs the windows for the process's arguments (RunDesktopWindows) and returns the
// exit status. Main thread only.
using DesktopModuleEntry = int (*)(int argc, char** argv);

extern "C" int OndrixRunWindows(int argc, char** argv);
