// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/FormatRecord.h"

#include <cstring>

namespace ondrix::codecs {

namespace {

SampleType integerType(unsigned containerBytes) {
  switch (containerBytes) {
    case 1:
      return SampleType::UInt8;
    case 2:
      return SampleType::Int16;
    case 3:
      return SampleType::Int24;
    case 4:
      return SampleType::Int32;
    case 5:
    case 6:
    case 7:
    case 8:
      return SampleType::IntWide;
    default:
      return SampleType::None;
  }
}

SampleType floatType(uint16_t bits) {
  switch (bits) {
    case 32:
      return SampleType::Float32;
    case 64:
      return SampleType::Float64;
    default:
      return SampleType::None;
  }
}

// Integer PCM keeps `validBits` significant bits, left-justified, in
// containers of `bits` rounded up to whole bytes, or of the block alignment's
// share of each channel when a plain record gives a wider one (24 bits in 4
// bytes); IEEE float fills 4 or 8 bytes. A frame holds one sample per
// channel and may end in padding, never the reverse.
MMRESULT readLayout(uint16_t subTag, uint16_t bits, uint16_t validBits, bool plainRecord, FormatRecord& out) {
  if (bits == 0 || validBits == 0 || validBits > bits) return MMSYSERR_INVALPARAM;
  const uint32_t channels = out.wfx.nChannels;
  unsigned container = (bits + 7u) / 8u;
  SampleType type = SampleType::None;
  if (subTag == WAVE_FORMAT_PCM) {
    if (bits > kMostPcmBits) return MMSYSERR_INVALPARAM;
    const uint32_t share = out.wfx.nBlockAlign / channels;
    if (plainRecord && out.wfx.nBlockAlign % channels == 0 && share > container && share <= 8) {
      container = share;
    }
    type = integerType(container);
  } else {
    type = floatType(bits);
    if (type == SampleType::None) return MMSYSERR_INVALPARAM;
  }
  if (out.wfx.nBlockAlign < channels * container) return MMSYSERR_INVALPARAM;
  out.tag = subTag;
  out.sample = type;
  out.validBits = validBits;
  out.containerBytes = uint8_t(container);
  return MMSYSERR_NOERROR;
}

MMRESULT readExtensible(FormatRecord& out) {
  // Bytes past the extensible part belong to no reader here: they are kept
  // and ignored.
  if (out.wfx.cbSize < WAVEFORMATEXTENSIBLE_EXTRA_BYTES) return MMSYSERR_INVALPARAM;
  WAVEFORMATEXTENSIBLE ext;
  std::memcpy(&ext.Format, &out.wfx, sizeof(WAVEFORMATEX));
  std::memcpy(reinterpret_cast<uint8_t*>(&ext) + sizeof(WAVEFORMATEX), out.extra.data(),
              WAVEFORMATEXTENSIBLE_EXTRA_BYTES);
  out.channelMask = ext.dwChannelMask;
  const bool ambisonic =
      std::memcmp(ext.SubFormat + 2, WAVE_SUBFORMAT_AMBISONIC_TAIL, sizeof WAVE_SUBFORMAT_AMBISONIC_TAIL) == 0;
  const uint16_t named = uint16_t(ext.SubFormat[0] | ext.SubFormat[1] << 8);
  // Ambisonic B-format samples are read as the PCM or float they are.
  const bool standard = std::memcmp(ext.SubFormat + 2, WAVE_SUBFORMAT_TAIL, sizeof WAVE_SUBFORMAT_TAIL) == 0 ||
                        (ambisonic && (named == WAVE_FORMAT_PCM || named == WAVE_FORMAT_IEEE_FLOAT));
  const bool bigEndian =
      std::memcmp(ext.SubFormat + 2, WAVE_SUBFORMAT_BIG_ENDIAN_TAIL, sizeof WAVE_SUBFORMAT_BIG_ENDIAN_TAIL) == 0;
  // An unknown sub-format is a well-formed record that no driver reads.
  if (!standard && !bigEndian) return MMSYSERR_NOERROR;
  const uint16_t subTag = uint16_t(ext.SubFormat[0] | ext.SubFormat[1] << 8);
  if (subTag != WAVE_FORMAT_PCM && subTag != WAVE_FORMAT_IEEE_FLOAT) {
    if (bigEndian) return MMSYSERR_INVALPARAM;
    out.tag = subTag;  // a codec's sub-format: a decoder may know it
    return MMSYSERR_NOERROR;
  }
  const uint16_t bits = out.wfx.wBitsPerSample;
  const uint16_t valid = ext.wValidBitsPerSample == 0 ? bits : ext.wValidBitsPerSample;
  out.bigEndian = bigEndian;
  return readLayout(subTag, bits, valid, false, out);
}

}  // namespace

MMRESULT readFormat(const WAVEFORMATEX* record, uint32_t availableBytes, FormatRecord& out) {
  out = FormatRecord{};
  if (record == nullptr) return MMSYSERR_INVALPARAM;
  // A PCM record needs only its first 16 bytes; every other one its cbSize too.
  constexpr uint32_t kPcmBytes = 16;
  if (availableBytes != 0 && availableBytes < kPcmBytes) return MMSYSERR_INVALPARAM;
  const uint32_t fixedBytes =
      availableBytes != 0 && availableBytes < sizeof(WAVEFORMATEX) ? kPcmBytes : sizeof(WAVEFORMATEX);
  uint8_t fixed[sizeof(WAVEFORMATEX)] = {};
  std::memcpy(fixed, record, fixedBytes);
  std::memcpy(&out.wfx, fixed, sizeof fixed);
  WAVEFORMATEX& wfx = out.wfx;
  out.tag = wfx.wFormatTag;

  if (wfx.wFormatTag == WAVE_FORMAT_PCM) {
    wfx.cbSize = 0;
  } else {
    if (fixedBytes < sizeof(WAVEFORMATEX) || wfx.cbSize > kMaxReadExtraBytes) return MMSYSERR_INVALPARAM;
    if (availableBytes != 0 && sizeof(WAVEFORMATEX) + wfx.cbSize > availableBytes) {
      return MMSYSERR_INVALPARAM;
    }
    const auto* extra = reinterpret_cast<const uint8_t*>(record) + sizeof(WAVEFORMATEX);
    out.extra.assign(extra, extra + wfx.cbSize);
  }
  if (wfx.nChannels == 0 || wfx.nSamplesPerSec == 0 || wfx.nBlockAlign == 0) {
    return MMSYSERR_INVALPARAM;
  }

  switch (wfx.wFormatTag) {
    case WAVE_FORMAT_PCM:
    case WAVE_FORMAT_IEEE_FLOAT:
      return readLayout(wfx.wFormatTag, wfx.wBitsPerSample, wfx.wBitsPerSample, true, out);
    case WAVE_FORMAT_EXTENSIBLE:
      return readExtensible(out);
    default:
      return MMSYSERR_NOERROR;
  }
}

void FormatRecord::writeTo(WAVEFORMATEX* record) const {
  std::memcpy(record, &wfx, sizeof(WAVEFORMATEX));
  if (wfx.cbSize != 0) {
    std::memcpy(reinterpret_cast<uint8_t*>(record) + sizeof(WAVEFORMATEX), extra.data(), wfx.cbSize);
  }
}

FormatRecord pcmFormat(SampleType type, uint16_t channels, uint32_t samplesPerSec) {
  FormatRecord f;
  const unsigned bytes = type == SampleType::UInt8 ? 1 : type == SampleType::Float32 ? 4 : 2;
  const uint16_t tag = type == SampleType::Float32 ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM;
  f.wfx.wFormatTag = tag;
  f.wfx.nChannels = channels;
  f.wfx.nSamplesPerSec = samplesPerSec;
  f.wfx.nBlockAlign = uint16_t(channels * bytes);
  f.wfx.nAvgBytesPerSec = samplesPerSec * f.wfx.nBlockAlign;
  f.wfx.wBitsPerSample = uint16_t(bytes * 8);
  f.wfx.cbSize = 0;
  f.tag = tag;
  f.sample = type == SampleType::Float32 ? type : bytes == 1 ? SampleType::UInt8 : SampleType::Int16;
  f.validBits = f.wfx.wBitsPerSample;
  f.containerBytes = uint8_t(bytes);
  return f;
}

}  // namespace ondrix::codecs
