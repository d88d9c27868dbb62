// SPDX-License-Identifier: GPL-3.0-or-later
// What a WAVE file holds after its RIFF form, found so that the owner can
// say so: a reader of the form never takes it. One thread at a time, as the
// file.
#pragma once

#include <cstdint>
#include <string>

#include "wave/RiffFile.h"

namespace ondrix::wave {

// A sentence about the bytes after the form Riff (and after the data, when
// the "data" chunk runs past the form's end at DataEnd), or empty. Nothing
// there, zeros (room a writer reserved), an ID3 tag a tagger appended (ID3v2
// first, ID3v1 last) and whole chunks other than "data" (metadata put after
// the form without growing its size) are nothing to say; anything else may be audio
// that only the file holds (two WAVE files joined end to end, a recorder
// that wrote on past the size it gave the form), and a second RIFF WAVE form
// is named as one. The position is unspecified afterwards.
std::string BytesAfterForm(RiffFile& MMIO, const RiffChunk& Riff, std::int64_t DataEnd);

}  // namespace ondrix::wave
