// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The metadata chunks of a WAVE file: a "LIST" chunk of form type "INFO"
// (four-character texts such as INAM, IART, ICRD) and the broadcast
// extension "bext" (description, originator, origination date and time).
// Readers take the chunk's data, bounded by the chunk, add what they find to
// Tags and describe each fault they step over in Warnings; they never fail.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wave/WaveTags.h"

namespace ondrix::wave {

// Data: the chunk's data after the form type "INFO". At: the chunk's file
// offset, for the warnings.
void ReadInfoList(const std::uint8_t* Data, std::size_t Size, std::int64_t At, WaveTags& Tags,
                  std::vector<std::string>& Warnings);

void ReadBext(const std::uint8_t* Data, std::size_t Size, std::int64_t At, WaveTags& Tags,
              std::vector<std::string>& Warnings);

// The data of a "LIST" chunk: "INFO" and one text for each tag that INFO
// can hold, written as UTF-8 with its NUL; empty when no tag can be held.
std::vector<std::uint8_t> InfoListBody(const WaveTags& Tags);

}  // namespace ondrix::wave
