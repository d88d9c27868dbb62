// SPDX-License-Identifier: GPL-3.0-or-later
#include "wave/WaveTags.h"

#include <algorithm>

namespace ondrix::wave {

namespace {

// Stores tags and raw chunks as lists of pairs searched from the front, and turns raw text fields
// into UTF-8. TextOfField cuts and trims a field, then asks this check whether to keep the bytes
// or convert them from Latin-1. The check decodes each sequence to its code point, because the bit
// patterns alone would let forbidden values through.
bool IsValidUtf8(const std::string& Text) {
  std::size_t i = 0;
  while (i < Text.size()) {
    const auto Lead = static_cast<unsigned char>(Text[i]);
    std::size_t Length = 0;
    std::uint32_t Code = 0;
    if (Lead < 0x80) {
      ++i;
      continue;
    }
    if ((Lead & 0xE0) == 0xC0) {
      Length = 2;
      Code = Lead & 0x1F;
    } else if ((Lead & 0xF0) == 0xE0) {
      Length = 3;
      Code = Lead & 0x0F;
    } else if ((Lead & 0xF8) == 0xF0) {
      Length = 4;
      Code = Lead & 0x07;
    } else {
      return false;
    }
    // Refuses a sequence cut off by the end of the text, and keeps the loop below within bounds.
    if (i + Length > Text.size()) return false;
    for (std::size_t k = 1; k < Length; ++k) {
      const auto Next = static_cast<unsigned char>(Text[i + k]);
      if ((Next & 0xC0) != 0x80) return false;
      // Each following byte adds six bits: C3 A9 starts with 3 and gives 3 << 6 | 0x29 = 0xE9.
      Code = Code << 6 | (Next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr std::uint32_t Smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Smallest is indexed by sequence length: C0 80 decodes to 0, below the 0x80 that two bytes
    // must reach, and is refused.
    if (Code < Smallest[Length] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return false;
    i += Length;
  }
  return true;
}

std::string Latin1ToUtf8(const std::string& Text) {
  std::string Out;
  for (const char C : Text) {
    const auto Byte = static_cast<unsigned char>(C);
    if (Byte < 0x80) {
      Out += C;
    } else {
      // Latin-1 bytes equal their code points, so two bytes suffice: E9 becomes C3 A9.
      Out += static_cast<char>(0xC0 | Byte >> 6);
      Out += static_cast<char>(0x80 | (Byte & 0x3F));
    }
  }
  return Out;
}

}  // namespace

void WaveTags::Add(const std::string& Key, const std::string& Value) {
  // The parameter hides the method of the same name, hence this->.
  if (Value.empty() || !this->Value(Key).empty()) return;
  fItems.emplace_back(Key, Value);
}

void WaveTags::Set(const std::string& Key, const std::string& Value) {
  const auto Found = std::find_if(fItems.begin(), fItems.end(), [&](const auto& Item) { return Item.first == Key; });
  // Erasing one item is enough, as Add and Set keep keys unique. A replaced key moves to the end
  // of the list.
  if (Found != fItems.end()) fItems.erase(Found);
  if (!Value.empty()) fItems.emplace_back(Key, Value);
}

void WaveTags::KeepChunk(const std::string& Id, std::vector<std::uint8_t> Data) {
  if (chunk(Id) == nullptr) fChunks.emplace_back(Id, std::move(Data));
}

// The pointer leads into fChunks, so a later KeepChunk that adds a chunk may invalidate it.
const std::vector<std::uint8_t>* WaveTags::chunk(const std::string& Id) const {
  const auto Found = std::find_if(fChunks.begin(), fChunks.end(), [&](const auto& Item) { return Item.first == Id; });
  return Found == fChunks.end() ? nullptr : &Found->second;
}

std::string WaveTags::Value(const std::string& Key) const {
  const auto Found = std::find_if(fItems.begin(), fItems.end(), [&](const auto& Item) { return Item.first == Key; });
  return Found == fItems.end() ? std::string() : Found->second;
}

std::string TextOfField(const std::uint8_t* Data, std::size_t Size) {
  // Without a NUL, End is Data + Size and the whole field is taken.
  const auto* End = std::find(Data, Data + Size, std::uint8_t{0});
  std::string Text(reinterpret_cast<const char*>(Data), static_cast<std::size_t>(End - Data));
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t' || Text.back() == '\r' || Text.back() == '\n'))
    Text.pop_back();
  // The choice covers the whole text: one invalid sequence makes every byte count as Latin-1.
  return IsValidUtf8(Text) ? Text : Latin1ToUtf8(Text);
}

}  // namespace ondrix::wave
