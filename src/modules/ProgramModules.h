// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's optional modules: shared libraries that only some runs need
// (the desktop windows with their Qt libraries), opened with dlopen when they
// are first needed so that a run without them never maps them.
//
// A module is looked for beside the running program (the build tree puts it
// there), then in the installed module folder, reached from the program's own
// folder (bin/../lib/ondrix). A module, once opened, stays for the life of the
// process. Any thread; the loader's own lock serialises the opening.

#include <string>
#include <vector>

namespace ondrix::modules {

// The folders searched, in order.
std::vector<std::string> ProgramModuleFolders();

// Opens the module fileName ("libondrix-windows.so") from the first folder
// that holds it. nullptr when none does or it cannot be loaded (a library it
// needs is missing); why then holds the loader's reason.
void* OpenProgramModule(const std::string& fileName, std::string& why);

// The address of an exported function of an opened module, or nullptr with why.
void* ProgramModuleSymbol(void* module, const char* name, std::string& why);

}  // namespace ondrix::modules
