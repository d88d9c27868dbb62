// SPDX-License-Identifier: GPL-3.0-or-later
#include "wave/BytesAfterForm.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string_view>
#include <vector>

namespace ondrix::wave {

namespace {

constexpr std::int64_t kBlock = 1 << 16;
constexpr std::int64_t kId3v1Bytes = 128;
constexpr std::int64_t kRiffLimit = 0xFFFFFFFF;

std::uint32_t GetLE32(const unsigned char* In) {
  return static_cast<std::uint32_t>(In[0]) | static_cast<std::uint32_t>(In[1]) << 8 |
         static_cast<std::uint32_t>(In[2]) << 16 | static_cast<std::uint32_t>(In[3]) << 24;
}

// Reads up to Count bytes at At; the count read.
std::int64_t ReadAt(RiffFile& MMIO, std::int64_t At, unsigned char* To, std::int64_t Count) {
  if (MMIO.Seek(stream::SeekFromBeginning(At)) != At) return 0;
  return std::max<std::int64_t>(MMIO.Read(stream::MakeBlock(To, Count)), 0);
}

// A RIFF WAVE form (little or big endian, or RF64) starts at At.
bool FormStartsAt(RiffFile& MMIO, std::int64_t At) {
  unsigned char Header[12];
  if (ReadAt(MMIO, At, Header, 12) != 12) return false;
  const FourCC Id = GetLE32(Header);
  return (Id == ckidRIFF || Id == ckidRIFX || Id == ckidRF64) && GetLE32(Header + 8) == ckidWAVE;
}

// The length of an ID3v2 tag (header, body, footer) that starts at At, or 0.
std::int64_t Id3v2At(RiffFile& MMIO, std::int64_t At) {
  unsigned char Header[10];
  if (ReadAt(MMIO, At, Header, 10) != 10 || std::memcmp(Header, "ID3", 3) != 0) return 0;
  for (int i = 6; i < 10; ++i)
    if (Header[i] & 0x80) return 0;  // a size field is four 7-bit bytes
  const std::int64_t Body = std::int64_t(Header[6]) << 21 | std::int64_t(Header[7]) << 14 |
                            std::int64_t(Header[8]) << 7 | std::int64_t(Header[9]);
  return 10 + Body + ((Header[5] & 0x10) != 0 ? 10 : 0);
}

// The bytes from At to End are whole chunks, none of them a "data" chunk:
// metadata that a tagger put after the form without growing its size.
bool MetadataChunksFill(RiffFile& MMIO, std::int64_t At, std::int64_t End, bool BigEndian) {
  // Random audio passes a step now and then, never many in a row.
  constexpr int kEnoughSteps = 4096;
  for (int Step = 0; At < End && Step < kEnoughSteps; ++Step) {
    unsigned char Header[8];
    if (End - At < 8 || ReadAt(MMIO, At, Header, 8) != 8) return false;
    for (unsigned char C : std::string_view(reinterpret_cast<const char*>(Header), 4))
      if (C < 0x20 || C > 0x7E) return false;
    if (Header[0] == ' ' || GetLE32(Header) == ckidData) return false;
    const std::uint32_t Size = BigEndian ? std::uint32_t(Header[4]) << 24 | std::uint32_t(Header[5]) << 16 |
                                               std::uint32_t(Header[6]) << 8 | std::uint32_t(Header[7])
                                         : GetLE32(Header + 4);
    const std::int64_t DataEnd = At + 8 + static_cast<std::int64_t>(Size);
    if (DataEnd > End) return false;
    At = DataEnd == End ? End : DataEnd + (Size & 1);
  }
  return At == End;
}

}  // namespace

std::string BytesAfterForm(RiffFile& MMIO, const RiffChunk& Riff, std::int64_t DataEnd) {
  const std::int64_t FileSize = MMIO.FileSize();
  const std::int64_t FormEnd = Riff.Info().dwDataOffset + Riff.Info().cksize;
  // The form's pad byte belongs to it; a writer that left it out is looked at too.
  const std::int64_t Start = std::max(FormEnd + (Riff.Info().cksize & 1), DataEnd);
  if (FileSize < 0 || FileSize <= Start) return {};
  const std::string Where = "the " + std::to_string(FileSize - Start) + " bytes after the RIFF form, from byte " +
                            std::to_string(Start) + ",";
  try {
    for (const std::int64_t At : {Start, FormEnd}) {
      if (At >= DataEnd && FormStartsAt(MMIO, At))
        return "a second RIFF WAVE form follows the first at byte " + std::to_string(At) + "; only the first is read";
    }
    // Past 4 GiB no 32-bit size can say where the form ends: whole chunks up
    // to the end of the file are the form's own.
    const bool BigEndian = Riff.Info().BigEndian;
    if (FileSize > kRiffLimit && MMIO.ChunksFill(Start, FileSize, BigEndian)) return {};
    if (MetadataChunksFill(MMIO, Start, FileSize, BigEndian)) return {};
    std::int64_t From = Start, End = FileSize;
    From += std::min(Id3v2At(MMIO, From), End - From);
    unsigned char Tag[3];
    if (End - From >= kId3v1Bytes && ReadAt(MMIO, End - kId3v1Bytes, Tag, 3) == 3 && std::memcmp(Tag, "TAG", 3) == 0)
      End -= kId3v1Bytes;
    std::vector<unsigned char> Block(kBlock);
    while (From < End) {
      const std::int64_t Got = ReadAt(MMIO, From, Block.data(), std::min(kBlock, End - From));
      if (Got <= 0) return Where + " cannot be read";
      if (std::any_of(Block.begin(), Block.begin() + Got, [](unsigned char Byte) { return Byte != 0; }))
        return Where + " are not read, and may be audio";
      From += Got;
    }
  } catch (const std::exception&) {
    return Where + " cannot be read";
  }
  return {};
}

}  // namespace ondrix::wave
