// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The decoder module (codecs/DecoderModuleApi.h), loaded with dlopen by the
// first call that needs it and kept for the rest of the run, so that a run
// that meets only PCM and MPEG Layer-3 files never maps libavcodec.
//
// It is looked for at ONDRIX_DECODER_MODULE when that is set (the tests,
// which do not run from the program's folder), else where the program's
// other modules are (modules/ProgramModules.h): beside the program, as the
// build tree has it, then in the installed module folder. Thread-safe.

#include <string>

#include "codecs/DecoderModuleApi.h"

namespace ondrix::codecs {

// The module, or null when it cannot be loaded.
const OndrixDecoderModule* decoderModule();

// Why decoderModule() gives null: what was looked for and what failed.
const std::string& decoderModuleFailure();

}  // namespace ondrix::codecs
