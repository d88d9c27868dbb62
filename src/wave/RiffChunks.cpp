// SPDX-License-Identifier: GPL-3.0-or-later
#include "wave/RiffChunks.h"

#include <limits>

namespace ondrix::wave {

namespace {

void PutLE32(unsigned char* Out, std::uint32_t Value) {
  for (int i = 0; i < 4; ++i) Out[i] = static_cast<unsigned char>(Value >> (8 * i));
}

std::uint32_t GetLE32(const unsigned char* In) {
  return static_cast<std::uint32_t>(In[0]) | static_cast<std::uint32_t>(In[1]) << 8 |
         static_cast<std::uint32_t>(In[2]) << 16 | static_cast<std::uint32_t>(In[3]) << 24;
}

std::uint32_t GetSize(const unsigned char* In, bool BigEndian) {
  if (!BigEndian) return GetLE32(In);
  return static_cast<std::uint32_t>(In[3]) | static_cast<std::uint32_t>(In[2]) << 8 |
         static_cast<std::uint32_t>(In[1]) << 16 | static_cast<std::uint32_t>(In[0]) << 24;
}

std::int64_t GetLE64(const unsigned char* In) {
  return static_cast<std::int64_t>(GetLE32(In) | static_cast<std::uint64_t>(GetLE32(In + 4)) << 32);
}

// Header and data, with the pad byte that follows odd data.
std::int64_t ChunkSpan(std::int64_t Size) { return 8 + Size + (Size & 1); }

// The size a 32-bit field of an "RF64" form stands for when it holds this.
constexpr std::uint32_t kSizeInDs64 = 0xFFFFFFFF;

// Reads the "ds64" chunk that opens an "RF64" form whose header ends at
// FormEnd: the form's and the "data" chunk's sizes. Sizes that are negative
// as 64-bit numbers, or larger than any file (2^62 bytes, so that offsets
// added to them stay in range), are left out, so a damaged chunk reads as a
// form whose 32-bit sizes hold (the data then ends at the end of the file).
void ReadDs64(BufferedFile& File, std::int64_t FormEnd, ChunkInfo& Form) {
  unsigned char Ds64[8 + 16];
  if (File.Seek(FormEnd, StoreOrigin::Set) != FormEnd || File.Read(Ds64, sizeof Ds64) != sizeof Ds64 ||
      GetLE32(Ds64) != ckidDs64 || GetLE32(Ds64 + 4) < 16)
    return;
  const std::int64_t RiffSize = GetLE64(Ds64 + 8), DataSize = GetLE64(Ds64 + 16);
  constexpr std::int64_t kLargestFile = std::int64_t(1) << 62;
  if (Form.cksize == kSizeInDs64 && RiffSize >= 4 && RiffSize <= kLargestFile) Form.cksize = RiffSize;
  if (DataSize >= 0 && DataSize <= kLargestFile) Form.LongDataSize = DataSize;
}

// Four printable characters, the first not a space, as chunk identifiers
// are, followed by room for a size.
bool ChunkStartsAt(BufferedFile& File, std::int64_t Pos, std::int64_t End) {
  unsigned char Id[4];
  if (End - Pos < 8 || File.Seek(Pos, StoreOrigin::Set) != Pos || File.Read(Id, 4) != 4) return false;
  for (unsigned char C : Id)
    if (C < 0x20 || C > 0x7E) return false;
  return Id[0] != ' ';
}

// The pad byte of an odd chunk belongs to it, whatever its value. Some
// writers leave it out; only when the even position starts no chunk and the
// position right after the data does is the pad taken as missing.
bool PadMissing(BufferedFile& File, std::int64_t PadAt, std::int64_t End) {
  return !ChunkStartsAt(File, PadAt + 1, End) && ChunkStartsAt(File, PadAt, End);
}

}  // namespace

bool RiffCreateChunk(BufferedFile& File, ChunkInfo& Info, std::uint32_t Flags) {
  const bool Form = (Flags & MMIO_CREATERIFF) != 0;
  if (Form) Info.ckid = ckidRIFF;
  unsigned char Header[12];
  PutLE32(Header, Info.ckid);
  PutLE32(Header + 4, Info.cksize);
  PutLE32(Header + 8, Info.fccType);
  const std::int64_t Start = File.Position();
  const std::int64_t Length = Form ? 12 : 8;
  if (File.Write(Header, Length) != Length) return false;
  Info.dwDataOffset = Start + 8;
  Info.dwFlags = MMIO_DIRTY;
  return true;
}

bool RiffDescend(BufferedFile& File, ChunkInfo& Info, const ChunkInfo* Parent, std::uint32_t Flags) {
  const bool FindForm = (Flags & MMIO_FINDRIFF) != 0;
  const bool FindChunk = (Flags & MMIO_FINDCHUNK) != 0;
  const std::int64_t End = Parent ? Parent->dwDataOffset + Parent->cksize : std::numeric_limits<std::int64_t>::max();
  std::int64_t Pos = File.Position();
  std::int64_t UnpaddedAt = -1;
  // Every step moves at least 8 bytes forward, so the walk ends at the end of
  // the parent or at the end of the file, whatever the sizes say.
  while (Pos >= 0 && End - Pos >= 8) {
    if (File.Seek(Pos, StoreOrigin::Set) != Pos) return false;
    unsigned char Header[12];
    const std::int64_t Got = File.Read(Header, FindForm ? 12 : 8);
    if (Got < 8) return false;
    const FourCC Id = GetLE32(Header);
    const bool BigEndian = FindForm ? Id == ckidRIFX : Parent != nullptr && Parent->BigEndian;
    std::int64_t Size = GetSize(Header + 4, BigEndian);
    if (Parent != nullptr && Parent->LongDataSize >= 0 && Id == ckidData && Size == kSizeInDs64)
      Size = Parent->LongDataSize;
    bool Found = false;
    if (FindForm)
      Found = Got == 12 && (Id == ckidRIFF || Id == ckidRIFX || Id == ckidRF64) && GetLE32(Header + 8) == Info.fccType;
    else if (FindChunk)
      Found = Id == Info.ckid;
    else
      Found = true;  // the next chunk, whatever it is
    if (Found) {
      Info.ckid = Id;
      Info.cksize = Size;
      Info.dwDataOffset = Pos + 8;
      Info.dwFlags = 0;
      Info.UnpaddedAt = UnpaddedAt;
      Info.BigEndian = BigEndian;
      Info.LongDataSize = -1;
      if (FindForm) {
        Info.fccType = GetLE32(Header + 8);
        // A writer that streamed the file and never came back leaves the
        // form's size 0: the form runs to the end of the file.
        if (Size == 0 && Id != ckidRF64) {
          const std::int64_t FileEnd = File.Seek(0, StoreOrigin::End);
          if (FileEnd > Pos + 8) Info.cksize = FileEnd - (Pos + 8);
          if (File.Seek(Pos + 12, StoreOrigin::Set) != Pos + 12) return false;
        }
        if (Id == ckidRF64) {
          ReadDs64(File, Pos + 12, Info);
          if (File.Seek(Pos + 12, StoreOrigin::Set) != Pos + 12) return false;
        }
      } else if (File.Seek(Pos + 8, StoreOrigin::Set) != Pos + 8) {
        return false;
      }
      return true;
    }
    const std::int64_t PadAt = Pos + 8 + Size;
    if ((Size & 1) != 0 && PadAt < End && PadMissing(File, PadAt, End)) {
      UnpaddedAt = Pos;
      Pos = PadAt;
    } else {
      Pos += ChunkSpan(Size);
    }
  }
  return false;
}

bool RiffChunksFill(BufferedFile& File, std::int64_t Pos, std::int64_t End, bool BigEndian) {
  // Random audio passes a step now and then, never many in a row: after this
  // many the bytes are taken as chunks.
  constexpr int kEnoughSteps = 4096;
  for (int Step = 0; Pos < End; ++Step) {
    if (Step == kEnoughSteps) return true;
    unsigned char Header[8];
    if (!ChunkStartsAt(File, Pos, End) || File.Seek(Pos, StoreOrigin::Set) != Pos || File.Read(Header, 8) != 8)
      return false;
    const std::uint32_t Size = GetSize(Header + 4, BigEndian);
    const std::int64_t DataEnd = Pos + 8 + static_cast<std::int64_t>(Size);
    if (DataEnd > End) return false;
    Pos = DataEnd == End ? End : DataEnd + (Size & 1);
  }
  return true;
}

bool RiffAscend(BufferedFile& File, ChunkInfo& Info) {
  if (Info.dwFlags & MMIO_DIRTY) {
    const std::int64_t End = File.Position();
    const std::int64_t Size = End - Info.dwDataOffset;
    if (Size < 0 || Size > std::numeric_limits<std::uint32_t>::max()) return false;
    if (Size != Info.cksize) {
      unsigned char Field[4];
      PutLE32(Field, static_cast<std::uint32_t>(Size));
      if (File.Seek(Info.dwDataOffset - 4, StoreOrigin::Set) < 0 || File.Write(Field, 4) != 4 ||
          File.Seek(End, StoreOrigin::Set) != End)
        return false;
      Info.cksize = Size;
    }
    Info.dwFlags &= ~MMIO_DIRTY;
    if (Size & 1) {
      const unsigned char Pad = 0;
      return File.Write(&Pad, 1) == 1;
    }
    return true;
  }
  const std::int64_t After = Info.dwDataOffset + Info.cksize + (Info.cksize & 1);
  return File.Seek(After, StoreOrigin::Set) == After;
}

}  // namespace ondrix::wave
