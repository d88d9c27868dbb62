// SPDX-License-Identifier: GPL-3.0-or-later
// One wave format: a WAVEFORMATEX record (with its codec-specific extra bytes
// and two trailing bytes) in a buffer the format owns, and the set of fields
// known. A partial format (some fields set one by one) is a target for the
// ACM to complete; a complete one has all seven fields known. A PCM format
// completes itself from its four basic fields. Bytes of the buffer that
// nothing wrote are zero. Getters of unknown fields, and Size,
// AvgBytesPerSec, BlockAlign, MillisecondsToBytes and WriteTo of an
// incomplete format raise LibraryError. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "codecs/WaveFormatRecord.h"
#include "stream/ByteStream.h"
#include "stream/StreamFormat.h"

namespace ondrix::wave {

// The known fields, as bits of WaveFormatFields.
enum WaveFormatField : std::uint32_t {
  wfTag = 0,
  wfChannels = 1,
  wfSamplesPerSec = 2,
  wfBitsPerSample = 3,
  wfAvgBytesPerSec = 4,
  wfBlockAlign = 5,
  wfExtraSize = 6,
};
using WaveFormatFields = std::uint32_t;
constexpr WaveFormatFields FieldBit(WaveFormatField Field) { return WaveFormatFields(1) << Field; }
inline constexpr WaveFormatFields wfBasicFields = 0x0F;
inline constexpr WaveFormatFields wfAllFields = 0x7F;

class WaveFormat : public stream::StreamFormat {
 public:
  std::string ClassName() const override { return "TDSWaveFormat"; }
  // The fixed part as the system counts it: 18 standard bytes and two trailing ones.
  static constexpr std::int32_t MinimumSize = 20;
  // The largest record any "fmt " chunk can describe: 18 bytes, 65535 extra bytes, 2 trailing.
  static constexpr std::int32_t MaximumSize = 18 + 0xFFFF + 2;

  // No buffer until a copy or Reserve gives one (as Clone makes a format).
  WaveFormat();
  // A buffer of max(MinSize, 20) bytes; no field known.
  explicit WaveFormat(std::int32_t MinSize);
  ~WaveFormat() override;

  static std::unique_ptr<WaveFormat> CreateDefault();
  std::unique_ptr<stream::AssignableRecord> Create() const override;

  // 20 for PCM whatever cbSize says, 20 + cbSize for every other tag. Record
  // must hold at least 18 bytes.
  static std::int32_t RecordSize(const void* Record);

  void Reserve(std::int32_t N);
  // Reserve(CodecMetrics::MaxFormatSize()), before a codec writes into the buffer.
  void ReserveMax();
  std::int32_t Capacity() const { return fCapacity; }

  // The record, after IsComplete had its chance to complete a PCM format.
  WAVEFORMATEX* Data();
  // The record as it stands, for a format that is only read (a complete one).
  const WAVEFORMATEX* Data() const { return reinterpret_cast<const WAVEFORMATEX*>(fBuffer.get()); }
  std::int32_t Size();
  bool IsComplete();
  void CheckComplete();
  bool HasFields() const { return fKnown != 0; }
  WaveFormatFields Known() const { return fKnown; }
  // The whole record was just written into the buffer from outside (a file or
  // a codec): every field becomes known; a PCM record gets cbSize 0, and a
  // buffer shorter than the record's Size grows to it with zero bytes.
  void MarkLoaded();
  // Equal in every basic field both formats know.
  bool Matches(const WaveFormat& Other) const;

  std::uint16_t FormatTag() const;
  std::uint16_t Channels() const;
  std::uint32_t SamplesPerSec() const;
  std::uint16_t BitsPerSample() const;
  // The sample frames one block decodes into, for the block codecs whose
  // record says so in its extra bytes (wSamplesPerBlock of Microsoft ADPCM,
  // IMA ADPCM and GSM 6.10; 320 for a GSM 6.10 record without them); 0 for
  // any other format, or when the record does not tell.
  std::uint32_t SamplesPerBlock() const;
  std::uint32_t AvgBytesPerSec();
  std::uint16_t BlockAlign();

  void SetFormatTag(std::uint16_t Value);
  void SetChannels(std::uint16_t Value);
  void SetSamplesPerSec(std::uint32_t Value);
  void SetBitsPerSample(std::uint16_t Value);
  // A wanted byte rate (for MPEG Layer-3, the bit rate; 0 a variable one).
  // The four setters above forget it again.
  void SetAvgBytesPerSec(std::uint32_t Value);
  void InvalidateDerived();

  // (Ms x nAvgBytesPerSec) div 1000.
  std::int64_t MillisecondsToBytes(std::int64_t Ms);

  // Writes Size bytes; true when the stream took them all.
  bool WriteTo(stream::ByteStream& stream);
  // Reads a record of Size bytes, as a "fmt " chunk holds it (its numbers
  // big-endian when BigEndian, as in a "RIFX" file; the format read is
  // little-endian all the same). None when fewer bytes came or the record
  // cannot describe audio; *Why (when given) then says what is wrong. A
  // record is refused when it has fewer than 16 bytes or more than
  // MaximumSize, 0 channels or 0 samples per second, a cbSize beyond the
  // bytes read, or is PCM of 0 or more than 64 bits per sample.
  static std::unique_ptr<WaveFormat> ReadFrom(stream::ByteStream& stream, std::int64_t Size, std::string* Why = nullptr,
                                              bool BigEndian = false);

  void Assign(const stream::AssignableRecord* Source) override;

 private:
  std::uint16_t Get16(int Offset) const;
  std::uint32_t Get32(int Offset) const;
  void Put16(int Offset, std::uint16_t Value);
  void Put32(int Offset, std::uint32_t Value);
  void Need(WaveFormatFields Fields) const;

  std::int32_t fCapacity = 0;
  std::unique_ptr<std::uint8_t[]> fBuffer;
  WaveFormatFields fKnown = 0;
};

}  // namespace ondrix::wave
