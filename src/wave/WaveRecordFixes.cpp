// SPDX-License-Identifier: GPL-3.0-or-later
#include "wave/WaveRecordFixes.h"

#include <algorithm>
#include <cstring>

#include "codecs/FormatRecord.h"

namespace ondrix::wave {

namespace {

// Offsets in the record (WAVEFORMATEX, then the extensible part).
constexpr int oTag = 0, oChannels = 2, oSamplesPerSec = 4, oAvgBytesPerSec = 8, oBlockAlign = 12, oBitsPerSample = 14,
              oExtraSize = 16, oValidBits = 18, oChannelMask = 20, oSubFormat = 24;
// The 16-byte sub-format begins at offset 24, so a whole extensible record ends at 24 + 16 = 40.
constexpr std::int64_t ExtensibleSize = 40;

void Swap(std::uint8_t* At, int Bytes) { std::reverse(At, At + Bytes); }

// Builds the value from single bytes, low one first, so neither the host's byte order nor the
// alignment of p matters: 34 12 gives 0x1234.
std::uint16_t Load16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void Store16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Store32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// PCM or IEEE float, plain or extensible, whatever its sizes say.
bool HoldsSamples(const std::uint8_t* Record, std::int32_t Size) {
  // The tag is read before Size is looked at, so the caller must supply at least its two bytes.
  const std::uint16_t Tag = Load16(Record + oTag);
  if (Tag == WAVE_FORMAT_PCM || Tag == WAVE_FORMAT_IEEE_FLOAT) return true;
  if (Tag != WAVE_FORMAT_EXTENSIBLE || Size < ExtensibleSize) return false;
  const std::uint16_t SubTag = Load16(Record + oSubFormat);
  const std::uint8_t* Tail = Record + oSubFormat + 2;
  return (SubTag == WAVE_FORMAT_PCM || SubTag == WAVE_FORMAT_IEEE_FLOAT) &&
         (std::memcmp(Tail, WAVE_SUBFORMAT_TAIL, sizeof WAVE_SUBFORMAT_TAIL) == 0 ||
          std::memcmp(Tail, WAVE_SUBFORMAT_AMBISONIC_TAIL, sizeof WAVE_SUBFORMAT_AMBISONIC_TAIL) == 0 ||
          std::memcmp(Tail, WAVE_SUBFORMAT_BIG_ENDIAN_TAIL, sizeof WAVE_SUBFORMAT_BIG_ENDIAN_TAIL) == 0);
}

}  // namespace

void SwapRecordToLittleEndian(std::uint8_t* Record, std::int64_t Size) {
  // A field is swapped only if it lies wholly within Size. With 14 bytes the block alignment (12 +
  // 2) is still turned, while the bits per sample (14 + 2) are left alone.
  for (int At : {oTag, oChannels, oBlockAlign, oBitsPerSample})
    if (Size >= At + 2) Swap(Record + At, 2);
  for (int At : {oSamplesPerSec, oAvgBytesPerSec})
    if (Size >= At + 4) Swap(Record + At, 4);
  if (Size < oExtraSize + 2) return;
  Swap(Record + oExtraSize, 2);
  // This test works only after the tag has been swapped above; in its stored order it would not
  // match.
  if (Load16(Record + oTag) != WAVE_FORMAT_EXTENSIBLE || Size < ExtensibleSize) return;
  Swap(Record + oValidBits, 2);
  Swap(Record + oChannelMask, 4);
  // The sub-format: writers store its tag as one big-endian word followed by
  // the GUID's fixed bytes; a GUID whose three leading fields were all turned
  // big-endian is read too.
  std::uint8_t* SubFormat = Record + oSubFormat;
  // Tries the one-word form first: a tag stored as 00 01 becomes 01 00, and the bytes after it
  // must then equal the fixed tail.
  Swap(SubFormat, 2);
  if (std::memcmp(SubFormat + 2, WAVE_SUBFORMAT_TAIL, sizeof WAVE_SUBFORMAT_TAIL) != 0) {
    // Undoes the trial swap, since the four-byte swap needs the bytes as stored: 00 00 00 01
    // becomes 01 00 00 00. The GUID's last eight bytes are a plain byte array and have no order to
    // turn.
    Swap(SubFormat, 2);
    Swap(SubFormat, 4);
    Swap(SubFormat + 4, 2);
    Swap(SubFormat + 6, 2);
  }
}

void MarkBigEndianSamples(WaveFormat& Format) {
  codecs::FormatRecord Record;
  // On a failed read or a layout other than PCM, nothing has been written yet and Format keeps its
  // record.
  if (codecs::readFormat(Format.Data(), static_cast<std::uint32_t>(Format.Capacity()), Record) != MMSYSERR_NOERROR ||
      !Record.isPcmLayout())
    return;
  WAVEFORMATEXTENSIBLE Ext{};
  Ext.Format = Record.wfx;
  Ext.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
  // The extensible form keeps container and precision apart: 24 valid bits in a 4-byte container
  // give 8 * 4 = 32 here and 24 in wValidBitsPerSample.
  Ext.Format.wBitsPerSample = static_cast<std::uint16_t>(8 * Record.containerBytes);
  Ext.Format.cbSize = WAVEFORMATEXTENSIBLE_EXTRA_BYTES;
  Ext.wValidBitsPerSample = Record.validBits;
  Ext.dwChannelMask = Record.channelMask;
  Ext.SubFormat[0] = static_cast<std::uint8_t>(Record.tag);
  Ext.SubFormat[1] = static_cast<std::uint8_t>(Record.tag >> 8);
  std::memcpy(Ext.SubFormat + 2, WAVE_SUBFORMAT_BIG_ENDIAN_TAIL, sizeof WAVE_SUBFORMAT_BIG_ENDIAN_TAIL);
  // Room for the extension has to be there before the copy below writes it; a plain record may
  // have come without it.
  Format.Reserve(WaveFormat::MinimumSize + WAVEFORMATEXTENSIBLE_EXTRA_BYTES);
  std::memcpy(Format.Data(), &Ext, sizeof Ext);
  Format.MarkLoaded();
}

// Mends the block alignment first, because the byte rate is derived from it. The text stays empty
// if neither is changed.
std::string MendPcmSizes(WaveFormat& Format) {
  std::uint8_t* Record = reinterpret_cast<std::uint8_t*>(Format.Data());
  if (!HoldsSamples(Record, Format.Size())) return "";
  const std::uint32_t Channels = Format.Channels();
  const std::uint32_t Bits = Format.BitsPerSample();
  // Bits are rounded up to whole bytes per channel: 2 channels of 20 bits need 2 * ((20 + 7) / 8)
  // = 6 bytes. A result above 0xFFFF would not fit the 16-bit field, so such a record is left
  // alone.
  const std::uint32_t Needed = Channels * ((Bits + 7) / 8);
  if (Bits == 0 || Needed > 0xFFFF) return "";
  std::string Text;
  // Only a smaller alignment is replaced. A larger one can be right, as with 24-bit samples in
  // 4-byte containers.
  if (Format.BlockAlign() < Needed) {
    Text = "the format's block alignment of " + std::to_string(Format.BlockAlign()) + " bytes is less than " +
           std::to_string(Channels) + " channels of " + std::to_string(Bits) + " bits need; " + std::to_string(Needed) +
           " is used";
    Store16(Record + oBlockAlign, static_cast<std::uint16_t>(Needed));
  }
  // A record the converter refuses all the same (an unknown sub-format, a
  // float of 24 bits) keeps its figures.
  codecs::FormatRecord Layout;
  if (codecs::readFormat(Format.Data(), static_cast<std::uint32_t>(Format.Capacity()), Layout) != MMSYSERR_NOERROR ||
      !Layout.isPcmLayout())
    return Text;
  // Taken after the store above so that a raised alignment counts: 4 bytes at 44100 Hz give
  // 176400. The product is formed in 64 bits, and one too big for the 32-bit field leaves the byte
  // rate as it is.
  const std::uint64_t Rate = std::uint64_t{Format.BlockAlign()} * Format.SamplesPerSec();
  if (Rate <= 0xFFFFFFFFu && Format.AvgBytesPerSec() != Rate) {
    if (!Text.empty()) Text += "; ";
    Text += "the format's byte rate of " + std::to_string(Format.AvgBytesPerSec()) + " bytes per second is not " +
            std::to_string(Format.BlockAlign()) + " bytes x " + std::to_string(Format.SamplesPerSec()) + " Hz; " +
            std::to_string(Rate) + " is used";
    Store32(Record + oAvgBytesPerSec, static_cast<std::uint32_t>(Rate));
  }
  return Text;
}

}  // namespace ondrix::wave
