#include "app/cli/FrontEnd.h"

#include <cstdlib>

namespace {
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}
}  // namespace

bool HasDisplay() {
  return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM");
}

TFrontEnd ChooseFrontEnd(const TCommandLine& commandLine) {
  return commandLine.Headless || !HasDisplay() ? TFrontEnd::Terminal : TFrontEnd::Windows;
}
