// Four-character codes of RIFF files: four ASCII bytes, the first in the
// lowest byte, as they stand in the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ondrix::wave {

using TDSFourCC = std::uint32_t;

// The first four characters of Text, case kept; a shorter text is filled
// with blanks ("fmt" gives "fmt ").
constexpr TDSFourCC StringToFourCC(std::string_view Text) {
  TDSFourCC Code = 0;
  for (int i = 0; i < 4; ++i) {
    const unsigned char c = i < static_cast<int>(Text.size()) ? static_cast<unsigned char>(Text[i]) : ' ';
    Code |= static_cast<TDSFourCC>(c) << (8 * i);
  }
  return Code;
}

// The code as text for messages; bytes that are not printable show as '?'.
std::string FourCCToString(TDSFourCC Code);

inline constexpr TDSFourCC ckidRIFF = StringToFourCC("RIFF");
// The big-endian form: every size and number in it is stored most significant byte first.
inline constexpr TDSFourCC ckidRIFX = StringToFourCC("RIFX");
// The 64-bit form: its first chunk, "ds64", holds the sizes that pass 32 bits.
inline constexpr TDSFourCC ckidRF64 = StringToFourCC("RF64");
inline constexpr TDSFourCC ckidDs64 = StringToFourCC("ds64");
inline constexpr TDSFourCC ckidWAVE = StringToFourCC("WAVE");
inline constexpr TDSFourCC ckidFmt = StringToFourCC("fmt ");
inline constexpr TDSFourCC ckidFact = StringToFourCC("fact");
inline constexpr TDSFourCC ckidData = StringToFourCC("data");
// Metadata: "LIST" with the form type "INFO", the broadcast extension, and an
// ID3v2 tag in either spelling.
inline constexpr TDSFourCC ckidList = StringToFourCC("LIST");
inline constexpr TDSFourCC ckidInfo = StringToFourCC("INFO");
inline constexpr TDSFourCC ckidBext = StringToFourCC("bext");
inline constexpr TDSFourCC ckidId3 = StringToFourCC("id3 ");
inline constexpr TDSFourCC ckidID3 = StringToFourCC("ID3 ");

}  // namespace ondrix::wave
