#pragma once
// The decoder module (codecs/DecoderModuleApi.h), loaded with dlopen by the
// first call that needs it and kept for the rest of the run, so that a run
// that meets only PCM and MPEG Layer-3 files never maps libavcodec.
//
// It is looked for at ONDRIX_DECODER_MODULE when that is set, else where
// `cmake --install` puts it beside the program (the library folder's
// "ondrix/"), else, for a program inside its build tree (the tests), where
// the build wrote it. Thread-safe.

#include <string>

#include "codecs/DecoderModuleApi.h"

namespace ondrix::codecs {

// The module, or null when it cannot be loaded.
const OndrixDecoderModule* decoderModule();

// Why decoderModule() gives null: what was looked for and what failed.
const std::string& decoderModuleFailure();

}  // namespace ondrix::codecs
