// SPDX-License-Identifier: GPL-3.0-or-later
#include "wave/WaveFormat.h"

#include <algorithm>
#include <cstring>

#include "codecs/FormatLimits.h"
#include "stream/LibraryError.h"
#include "wave/CodecMetrics.h"
#include "wave/WaveRecordFixes.h"

namespace ondrix::wave {

namespace {

// Offsets of the WAVEFORMATEX fields.
constexpr int oTag = 0, oChannels = 2, oSamplesPerSec = 4, oAvgBytesPerSec = 8, oBlockAlign = 12, oBitsPerSample = 14,
              oExtraSize = 16;
// Where the extra bytes that cbSize counts begin in a record. It is two less than MinimumSize,
// whose last two bytes are the trailing ones.
constexpr std::int32_t StandardSize = 18;
// Fewer bytes than this leave the basic fields or the block alignment unwritten.
constexpr std::int64_t SmallestChunk = 16;

// Puts the number together byte by byte, low byte first, so neither the host's byte order nor the
// alignment of p matters.
std::uint16_t Load16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

WaveFormat::WaveFormat() = default;

WaveFormat::WaveFormat(std::int32_t MinSize) { Reserve(std::max(MinSize, MinimumSize)); }

WaveFormat::~WaveFormat() = default;

std::unique_ptr<WaveFormat> WaveFormat::CreateDefault() { return std::make_unique<WaveFormat>(MinimumSize); }

std::unique_ptr<stream::AssignableRecord> WaveFormat::Create() const { return std::make_unique<WaveFormat>(); }

// The tag must be read first, since for PCM the cbSize field is not consulted at all. A non-PCM
// record with cbSize 32 gives 20 + 32 = 52.
std::int32_t WaveFormat::RecordSize(const void* Record) {
  const auto* Bytes = static_cast<const std::uint8_t*>(Record);
  if (Load16(Bytes + oTag) == WAVE_FORMAT_PCM) return MinimumSize;
  return MinimumSize + Load16(Bytes + oExtraSize);
}

// Only ever grows, and leaves the known fields alone. Growing moves the record to a new buffer, so
// a pointer taken from Data() before the call is dangling after it.
void WaveFormat::Reserve(std::int32_t N) {
  if (fCapacity >= N) return;
  auto Grown = std::make_unique<std::uint8_t[]>(static_cast<size_t>(N));  // zeroed
  if (fCapacity > 0) std::memcpy(Grown.get(), fBuffer.get(), static_cast<size_t>(fCapacity));
  fBuffer = std::move(Grown);
  fCapacity = N;
}

void WaveFormat::ReserveMax() {
  const std::uint32_t Largest = CodecMetrics::MaxFormatSize();
  // Checked before the cast below, so that the unsigned size surely fits the signed parameter of
  // Reserve.
  stream::CheckOrRaise(Largest <= static_cast<std::uint32_t>(MaximumSize));
  Reserve(static_cast<std::int32_t>(Largest));
}

std::uint16_t WaveFormat::Get16(int Offset) const { return Load16(fBuffer.get() + Offset); }

std::uint32_t WaveFormat::Get32(int Offset) const {
  const std::uint8_t* p = fBuffer.get() + Offset;
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Expects a buffer that already reaches Offset + 1; the setters call Reserve first for that
// reason. The known bits are left to the caller.
void WaveFormat::Put16(int Offset, std::uint16_t Value) {
  fBuffer[Offset] = static_cast<std::uint8_t>(Value);
  fBuffer[Offset + 1] = static_cast<std::uint8_t>(Value >> 8);
}

void WaveFormat::Put32(int Offset, std::uint32_t Value) {
  for (int i = 0; i < 4; ++i) fBuffer[Offset + i] = static_cast<std::uint8_t>(Value >> (8 * i));
}

// Raises unless every one of the requested bits is known. The getters call it before they touch
// the buffer, which a default-constructed format does not have yet.
void WaveFormat::Need(WaveFormatFields Fields) const { stream::CheckOrRaise((fKnown & Fields) == Fields); }

// Not a mere query: it may write into the record, which is why Size, AvgBytesPerSec and BlockAlign
// are not const. Only PCM can be completed here, because its other three fields follow from the
// basic ones; any other tag needs MarkLoaded.
bool WaveFormat::IsComplete() {
  if ((fKnown & FieldBit(wfTag)) && fKnown != wfAllFields && (fKnown & wfBasicFields) == wfBasicFields &&
      Get16(oTag) == WAVE_FORMAT_PCM) {
    // With 2 channels, 16 bits and 44100 samples per second, Align is 2 x 2 = 4 and the byte rate
    // 4 x 44100 = 176400. A rate given earlier through SetAvgBytesPerSec is overwritten.
    const auto Align = static_cast<std::uint16_t>(Get16(oChannels) * (Get16(oBitsPerSample) / 8));
    Put16(oBlockAlign, Align);
    Put32(oAvgBytesPerSec, static_cast<std::uint32_t>(Align) * Get32(oSamplesPerSec));
    Put16(oExtraSize, 0);
    fKnown |= FieldBit(wfBlockAlign) | FieldBit(wfAvgBytesPerSec) | FieldBit(wfExtraSize);
  }
  return fKnown == wfAllFields;
}

void WaveFormat::CheckComplete() { stream::CheckOrRaise(IsComplete()); }

WAVEFORMATEX* WaveFormat::Data() {
  // The answer is ignored on purpose: a partial format hands out its record too, and one without a
  // buffer gives null.
  IsComplete();
  return reinterpret_cast<WAVEFORMATEX*>(fBuffer.get());
}

std::int32_t WaveFormat::Size() {
  CheckComplete();
  return RecordSize(fBuffer.get());
}

// The buffer must already hold the record, as its tag and cbSize decide the final size. A 20-byte
// buffer with a non-PCM tag and cbSize 2 grows to 22.
void WaveFormat::MarkLoaded() {
  stream::CheckOrRaise(fCapacity >= MinimumSize);
  fKnown = FieldBit(wfTag);
  if (Get16(oTag) == WAVE_FORMAT_PCM) Put16(oExtraSize, 0);
  // A record written as 18 + cbSize bytes lacks the two trailing bytes; they
  // become zeros, so that Size never runs past the buffer.
  Reserve(RecordSize(fBuffer.get()));
  // Set only after Reserve has succeeded; if the allocation throws, the format counts as knowing
  // its tag alone.
  fKnown = wfAllFields;
}

// A field that either side does not know is no obstacle, so two formats with no known field in
// common match. Byte rate, block alignment and extra bytes are not compared.
bool WaveFormat::Matches(const WaveFormat& Other) const {
  const WaveFormatFields Common = fKnown & Other.fKnown;
  if ((Common & FieldBit(wfTag)) && Get16(oTag) != Other.Get16(oTag)) return false;
  if ((Common & FieldBit(wfChannels)) && Get16(oChannels) != Other.Get16(oChannels)) return false;
  if ((Common & FieldBit(wfSamplesPerSec)) && Get32(oSamplesPerSec) != Other.Get32(oSamplesPerSec)) return false;
  if ((Common & FieldBit(wfBitsPerSample)) && Get16(oBitsPerSample) != Other.Get16(oBitsPerSample)) return false;
  return true;
}

std::uint16_t WaveFormat::FormatTag() const {
  Need(FieldBit(wfTag));
  return Get16(oTag);
}

std::uint16_t WaveFormat::Channels() const {
  Need(FieldBit(wfChannels));
  return Get16(oChannels);
}

std::uint32_t WaveFormat::SamplesPerSec() const {
  Need(FieldBit(wfSamplesPerSec));
  return Get32(oSamplesPerSec);
}

std::uint16_t WaveFormat::BitsPerSample() const {
  Need(FieldBit(wfBitsPerSample));
  return Get16(oBitsPerSample);
}

std::uint32_t WaveFormat::SamplesPerBlock() const {
  if (!(fKnown & FieldBit(wfTag))) return 0;
  const std::uint16_t tag = Get16(oTag);
  if (tag != WAVE_FORMAT_ADPCM && tag != WAVE_FORMAT_IMA_ADPCM && tag != WAVE_FORMAT_GSM610) return 0;
  // The count is the first two extra bytes, at offset 18, so cbSize must be known and at least 2.
  // A stored count of 0 is treated like a missing one.
  const bool hasCount = (fKnown & FieldBit(wfExtraSize)) && Get16(oExtraSize) >= 2 && fCapacity >= 20;
  if (hasCount && Get16(18) != 0) return Get16(18);
  return tag == WAVE_FORMAT_GSM610 ? 320 : 0;  // a GSM 6.10 block is always 320 samples
}

std::uint32_t WaveFormat::AvgBytesPerSec() {
  CheckComplete();
  return Get32(oAvgBytesPerSec);
}

std::uint16_t WaveFormat::BlockAlign() {
  CheckComplete();
  return Get16(oBlockAlign);
}

void WaveFormat::SetFormatTag(std::uint16_t Value) {
  // A default-constructed format has no buffer until its first setter runs.
  Reserve(MinimumSize);
  Put16(oTag, Value);
  fKnown |= FieldBit(wfTag);
  InvalidateDerived();
}

void WaveFormat::SetChannels(std::uint16_t Value) {
  Reserve(MinimumSize);
  Put16(oChannels, Value);
  fKnown |= FieldBit(wfChannels);
  InvalidateDerived();
}

void WaveFormat::SetSamplesPerSec(std::uint32_t Value) {
  Reserve(MinimumSize);
  Put32(oSamplesPerSec, Value);
  fKnown |= FieldBit(wfSamplesPerSec);
  InvalidateDerived();
}

void WaveFormat::SetBitsPerSample(std::uint16_t Value) {
  Reserve(MinimumSize);
  Put16(oBitsPerSample, Value);
  fKnown |= FieldBit(wfBitsPerSample);
  InvalidateDerived();
}

// Unlike the other setters it keeps the derived fields, so it has to be called after them or its
// value is forgotten.
void WaveFormat::SetAvgBytesPerSec(std::uint32_t Value) {
  Reserve(MinimumSize);
  Put32(oAvgBytesPerSec, Value);
  fKnown |= FieldBit(wfAvgBytesPerSec);
}

// Clears the known bits only; the bytes stay in the buffer. A complete non-PCM format thereby
// becomes partial, while PCM is computed anew at the next IsComplete.
void WaveFormat::InvalidateDerived() {
  fKnown &= ~(FieldBit(wfAvgBytesPerSec) | FieldBit(wfBlockAlign) | FieldBit(wfExtraSize));
}

// At 176400 bytes per second, 1500 ms give 176400 + 500 x 176400 / 1000 = 264600. The result is
// not rounded to whole blocks: 5 ms give 882, which is no multiple of the 4-byte block.
std::int64_t WaveFormat::MillisecondsToBytes(std::int64_t Ms) {
  const std::int64_t Rate = AvgBytesPerSec();
  // Split so that the product cannot overflow; the same as (Ms x Rate) div 1000.
  return Ms / 1000 * Rate + Ms % 1000 * Rate / 1000;
}

bool WaveFormat::WriteTo(stream::ByteStream& stream) {
  const std::int32_t N = Size();
  return stream.Write(fBuffer.get(), N) == N;
}

// Size is checked before anything is allocated or read. Later refusals leave the stream past the
// bytes it delivered.
std::unique_ptr<WaveFormat> WaveFormat::ReadFrom(stream::ByteStream& stream, std::int64_t Size, std::string* Why,
                                                 bool BigEndian) {
  auto Refuse = [Why](std::string Reason) -> std::unique_ptr<WaveFormat> {
    if (Why) *Why = std::move(Reason);
    return nullptr;
  };
  if (Size < SmallestChunk) return Refuse("the format record has " + std::to_string(Size) + " bytes, fewer than 16");
  if (Size > MaximumSize)
    return Refuse("the format record has " + std::to_string(Size) + " bytes, more than any format can hold");
  auto Format = CreateDefault();
  // The buffer keeps at least 20 bytes, so the fixed fields of a 16-byte record can be read and
  // written without leaving it.
  Format->Reserve(static_cast<std::int32_t>(Size));
  const std::int64_t Got = stream.Read(Format->fBuffer.get(), Size);
  if (Got != Size)
    return Refuse("the format record is cut short: " + std::to_string(std::max<std::int64_t>(Got, 0)) + " of " +
                  std::to_string(Size) + " bytes");
  // Has to come before the first Get16, as all the getters take the bytes as little-endian.
  if (BigEndian) SwapRecordToLittleEndian(Format->fBuffer.get(), Size);
  const std::uint16_t Tag = Format->Get16(oTag);
  if (Format->Get16(oChannels) == 0) return Refuse("the format has 0 channels");
  if (Format->Get32(oSamplesPerSec) == 0) return Refuse("the format has 0 samples per second");
  if (Tag == WAVE_FORMAT_PCM) {
    const std::uint16_t Bits = Format->Get16(oBitsPerSample);
    if (Bits == 0 || Bits > codecs::kMostPcmBits)
      return Refuse("the PCM format has " + std::to_string(Bits) + " bits per sample, not 1 to 64");
  } else if (Size >= StandardSize && StandardSize + Format->Get16(oExtraSize) > Size) {
    // A 20-byte record with cbSize 32 ends here, since 18 + 32 = 50 is more than 20. One of
    // exactly 50 bytes passes, and MarkLoaded then grows it to 52.
    return Refuse("the format claims " + std::to_string(Format->Get16(oExtraSize)) +
                  " extra bytes, but its record holds only " + std::to_string(Size - StandardSize));
  }
  // A 16-byte record (the plain PCM layout) has no cbSize: it counts as 0.
  if (Size < StandardSize) Format->Put16(oExtraSize, 0);
  // Last, because it relies on a tag and cbSize that the checks above have accepted.
  Format->MarkLoaded();
  return Format;
}

void WaveFormat::Assign(const stream::AssignableRecord* Source) {
  // Assigning null forgets the fields but keeps the buffer for reuse.
  if (Source == nullptr) {
    fKnown = 0;
    return;
  }
  if (const auto* Other = dynamic_cast<const WaveFormat*>(Source)) {
    if (Other == this) return;
    // The whole capacity is copied rather than Size(), which would raise for a partial format. A
    // larger buffer here stays as large as it was.
    Reserve(Other->fCapacity);
    if (Other->fCapacity > 0) std::memcpy(fBuffer.get(), Other->fBuffer.get(), static_cast<size_t>(Other->fCapacity));
    fKnown = Other->fKnown;
    return;
  }
  stream::AssignableRecord::Assign(Source);
}

}  // namespace ondrix::wave
