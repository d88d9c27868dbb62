// SPDX-License-Identifier: GPL-3.0-or-later
#include "StartDesktopWindows.h"

#include <cstdio>

#include "app/cli/PrintableText.h"
#include "app/core/ExitStatus.h"
#include "app/gui/WindowsModule.h"
#include "modules/ProgramModules.h"

namespace ondrix::app {

// Opens the windows' module at run time, looks up its entry function by name and hands it the
// arguments unchanged; what the entry returns is the exit status. The lookup is skipped without a
// module, so both failures meet in one message.
int StartDesktopWindows(int argc, char** argv) {
  std::string why;
  void* module = modules::OpenProgramModule(WindowsModuleFileName, why);
  void* entry = module != nullptr ? modules::ProgramModuleSymbol(module, WindowsModuleEntryName, why) : nullptr;
  if (entry == nullptr) {
    std::fprintf(stderr,
                 "ondrix: the windows cannot be opened (%s); compress from the command line with "
                 "--headless, see ondrix --help\n",
                 cli::PrintableText(why).c_str());
    return app::ExitBadStart;
  }
  return reinterpret_cast<DesktopModuleEntry>(entry)(argc, argv);
}

}  // namespace ondrix::app
