// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reason a driver gave for the last conversion it could not open or
// make on this thread ("IMA ADPCM decoding failed: block 3: Invalid data
// found when processing input"), for the message that names the file. The
// nine calls answer with codes only; this is their words.

#include <string>

namespace ondrix::codecs {

void setDriverFailure(std::string reason);
// The reason, once: reading it clears it. Empty when none was given.
std::string takeDriverFailure();

}  // namespace ondrix::codecs
