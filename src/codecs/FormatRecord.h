// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A wave format record read and checked once, in the terms the drivers use.
// readFormat refuses records that no reader could make sense of; whether a
// driver converts a well-formed record is the driver's business.

#include <cstdint>
#include <optional>
#include <vector>

#include "codecs/ACM.h"
#include "codecs/FormatLimits.h"
#include "codecs/WaveFormatRecord.h"

namespace ondrix::codecs {

// Sample layouts of uncompressed audio, by container; None for every other
// format. Integer samples in a 1-byte container are unsigned, in wider ones
// signed; IntWide is a container of 5 to 8 bytes.
enum class SampleType { None, UInt8, Int16, Int24, Int32, IntWide, Float32, Float64 };

struct FormatRecord {
  WAVEFORMATEX wfx{};  // the fixed part as given (cbSize 0 for PCM)
  uint16_t tag = 0;    // the real tag: the sub-format's for WAVE_FORMAT_EXTENSIBLE
  SampleType sample = SampleType::None;
  uint16_t validBits = 0;      // significant bits of each sample, left-justified in its container
  uint8_t containerBytes = 0;  // bytes of one sample; a frame may hold padding after its samples
  bool bigEndian = false;      // samples stored most significant byte first
  uint32_t channelMask = 0;    // speaker positions; 0 when the record gives none
  std::vector<uint8_t> extra;  // the wfx.cbSize extra bytes
  // Not part of the record: the variable bit rate quality (0..9) that
  // acmStreamOpen's flags ask an encoder for; -1 when they ask none.
  int vbrQuality = -1;

  bool isPcmLayout() const { return sample != SampleType::None; }
  bool isFloat() const { return sample == SampleType::Float32 || sample == SampleType::Float64; }
  // Plain little-endian samples that fill their frame: what an encoder takes.
  bool isPackedLittleEndian() const {
    return isPcmLayout() && !bigEndian && wfx.nBlockAlign == uint32_t{wfx.nChannels} * containerBytes;
  }
  uint32_t recordBytes() const { return sizeof(WAVEFORMATEX) + wfx.cbSize; }
  // Writes recordBytes() bytes.
  void writeTo(WAVEFORMATEX* record) const;
};

// availableBytes is the size of the caller's buffer, or 0 when the caller
// did not say. MMSYSERR_INVALPARAM for a malformed record.
MMRESULT readFormat(const WAVEFORMATEX* record, uint32_t availableBytes, FormatRecord& out);

// A PCM record (tag 1) of 8-bit unsigned or 16-bit samples, or an IEEE float
// record (tag 3) of 32-bit ones, with its derived fields filled in.
FormatRecord pcmFormat(SampleType type, uint16_t channels, uint32_t samplesPerSec);

// The fields an acmFormatSuggest caller asks for; unset ones are free.
struct WantedFormat {
  std::optional<uint16_t> tag;
  std::optional<uint16_t> channels;
  std::optional<uint32_t> samplesPerSec;
  std::optional<uint16_t> bitsPerSample;
  // An MPEG Layer-3 target's bit rate: the byte rate of a constant one, 0 for
  // a variable one. Drivers of formats whose byte rate follows from the
  // other fields derive it themselves.
  std::optional<uint32_t> avgBytesPerSec;
};

}  // namespace ondrix::codecs
