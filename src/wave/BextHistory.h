// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The coding history of a broadcast extension ("bext") chunk: one line per
// step the audio went through, in the form the BWF recommendation gives
// ("A=MPEG1L3,F=44100,B=128,M=joint-stereo,T=...", each line ended by CR LF).

#include <cstdint>
#include <string>
#include <vector>

namespace ondrix::wave {

// The line for an MPEG Layer-3 encoding at that rate and channel count, at a
// constant bit rate (kbit/s) or a variable one (0), by the named software.
std::string Mp3CodingHistoryLine(std::uint32_t SamplesPerSec, unsigned Channels, unsigned KbitPerSec,
                                 const std::string& Software);

// The chunk's data with the line added to the end of its coding history;
// the fixed fields as they were, a short chunk filled up to them with zeros.
std::vector<std::uint8_t> BextWithHistoryLine(const std::vector<std::uint8_t>& Bext, const std::string& Line);

}  // namespace ondrix::wave
