// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/FrontEnd.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ondrix::cli {

namespace {
// Picks the front end from the command line and the environment, where a variable set to an empty
// text counts as unset.
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}
}  // namespace

bool HasDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"); }

FrontEnd ChooseFrontEnd(const app::CommandLine& commandLine) {
  return commandLine.Headless || !HasDisplay() ? FrontEnd::Terminal : FrontEnd::Windows;
}

int StandardOutputWritten(int status) {
  // The flush brings out what is still buffered, and ferror also catches a write that failed
  // earlier.
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return status;
  std::fprintf(stderr, "ondrix: cannot write to standard output: %s\n", std::strerror(errno));
  return 1;
}

}  // namespace ondrix::cli
