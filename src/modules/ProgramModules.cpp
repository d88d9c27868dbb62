// SPDX-License-Identifier: GPL-3.0-or-later
#include "modules/ProgramModules.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace ondrix::modules {

namespace fs = std::filesystem;

namespace {

fs::path ProgramFolder() {
  std::error_code error;
  // The link names the running executable whatever the working directory is. A failed read gives
  // an empty path, and the folder list is then empty too.
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : program.parent_path();
}

}  // namespace

std::vector<std::string> ProgramModuleFolders() {
  const fs::path folder = ProgramFolder();
  if (folder.empty()) return {};
  // The ".." is resolved as text, without touching the disk: /opt/app/bin with ../lib/ondrix
  // becomes /opt/app/lib/ondrix.
  return {folder.string(), (folder / ONDRIX_MODULE_FOLDER_FROM_PROGRAM).lexically_normal().string()};
}

void* OpenProgramModule(const std::string& fileName, std::string& why) {
  for (const std::string& folder : ProgramModuleFolders()) {
    const fs::path path = fs::path(folder) / fileName;
    std::error_code error;
    // Only an absent file moves the search on. The first one found decides, so a load failure is
    // reported for it and the next folder is not tried.
    if (!fs::exists(path, error)) continue;
    // RTLD_LOCAL: the module's symbols stay its own; RTLD_NOW: a missing
    // library or symbol is found here, not in the middle of a run.
    if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
    const char* reason = dlerror();
    why = reason != nullptr ? reason : path.string() + ": cannot be loaded";
    return nullptr;
  }
  why = fileName + " is not installed (looked in";
  for (const std::string& folder : ProgramModuleFolders()) why += " " + folder;
  why += ")";
  return nullptr;
}

void* ProgramModuleSymbol(void* module, const char* name, std::string& why) {
  // Clears any older error, so the text read after dlsym belongs to this lookup.
  dlerror();
  void* symbol = dlsym(module, name);
  if (symbol == nullptr) {
    const char* reason = dlerror();
    // A symbol whose address is null sets no loader error, hence the fallback text.
    why = reason != nullptr ? reason : std::string(name) + " is missing from the module";
  }
  return symbol;
}

}  // namespace ondrix::modules
