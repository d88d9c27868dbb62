// SPDX-License-Identifier: GPL-3.0-or-later
// Four-character codes of RIFF files: four ASCII bytes, the first in the
// lowest byte, as they stand in the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ondrix::wave {

using FourCC = std::uint32_t;

// The first four characters of Text, case kept; a shorter text is filled
// with blanks ("fmt" gives "fmt ").
constexpr FourCC StringToFourCC(std::string_view Text) {
  FourCC Code = 0;
  for (int i = 0; i < 4; ++i) {
    const unsigned char c = i < static_cast<int>(Text.size()) ? static_cast<unsigned char>(Text[i]) : ' ';
    Code |= static_cast<FourCC>(c) << (8 * i);
  }
  return Code;
}

// The code as text for messages; bytes that are not printable show as '?'.
std::string FourCCToString(FourCC Code);

inline constexpr FourCC ckidRIFF = StringToFourCC("RIFF");
// The big-endian form: every size and number in it is stored most significant byte first.
inline constexpr FourCC ckidRIFX = StringToFourCC("RIFX");
// The 64-bit form: its first chunk, "ds64", holds the sizes that pass 32 bits.
inline constexpr FourCC ckidRF64 = StringToFourCC("RF64");
inline constexpr FourCC ckidDs64 = StringToFourCC("ds64");
inline constexpr FourCC ckidWAVE = StringToFourCC("WAVE");
inline constexpr FourCC ckidFmt = StringToFourCC("fmt ");
inline constexpr FourCC ckidFact = StringToFourCC("fact");
inline constexpr FourCC ckidData = StringToFourCC("data");
// Metadata: "LIST" with the form type "INFO", the broadcast extension, and an
// ID3v2 tag in either spelling.
inline constexpr FourCC ckidList = StringToFourCC("LIST");
inline constexpr FourCC ckidInfo = StringToFourCC("INFO");
inline constexpr FourCC ckidBext = StringToFourCC("bext");
inline constexpr FourCC ckidId3 = StringToFourCC("id3 ");
inline constexpr FourCC ckidID3 = StringToFourCC("ID3 ");

}  // namespace ondrix::wave
