// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/DecoderModule.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "modules/ProgramModules.h"

namespace ondrix::codecs {

namespace fs = std::filesystem;

namespace {

// Finds the decoder module on disk, opens it and checks it, once for the whole run. The first call
// of decoderModule() or decoderModuleFailure() runs the search through loaded(), and both read the
// same stored result: a module with an empty failure, or no module and the reason.
constexpr const char* kModuleFile = "libondrix_avcodec.so";

struct Loaded {
  const OndrixDecoderModule* module = nullptr;
  std::string failure;
};

// Where to look, in order.
std::vector<fs::path> candidates() {
  // A non-empty variable replaces the program's folders; it is not added to them.
  if (const char* given = std::getenv("ONDRIX_DECODER_MODULE"); given != nullptr && *given != '\0') return {given};
  std::vector<fs::path> paths;
  for (const std::string& folder : modules::ProgramModuleFolders()) paths.push_back(fs::path(folder) / kModuleFile);
  return paths;
}

Loaded load() {
  Loaded result;
  std::string tried;
  for (const fs::path& path : candidates()) {
    std::error_code error;
    // A missing file is noted and the next place tried, but a file that exists and does not load
    // or match ends the search with its own message.
    if (!fs::exists(path, error)) {
      tried += (tried.empty() ? "" : ", ") + path.string();
      continue;
    }
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = dlerror();
      result.failure = "the decoder module " + path.string() + " cannot be loaded: " + (why ? why : "unknown error");
      return result;
    }
    using Entry = const OndrixDecoderModule* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, ONDRIX_DECODER_ENTRY));
    const OndrixDecoderModule* module = entry != nullptr ? entry() : nullptr;
    if (module == nullptr || module->abi != ONDRIX_DECODER_ABI) {
      dlclose(handle);
      result.failure = "the decoder module " + path.string() + " is not one this program can use";
      return result;
    }
    result.module = module;  // kept loaded for the rest of the run
    return result;
  }
  result.failure =
      "the decoder module is not installed (looked for " + (tried.empty() ? std::string(kModuleFile) : tried) + ")";
  return result;
}

const Loaded& loaded() {
  static std::once_flag once;
  static Loaded result;
  // Other threads wait here until the first has finished. A failure is kept too, so a module
  // installed later goes unnoticed until the next run.
  std::call_once(once, [] { result = load(); });
  return result;
}

}  // namespace

const OndrixDecoderModule* decoderModule() { return loaded().module; }

const std::string& decoderModuleFailure() { return loaded().failure; }

}  // namespace ondrix::codecs
