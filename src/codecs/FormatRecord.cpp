#include "codecs/FormatRecord.h"

#include <cstring>

unsigned bytesPerSample(SampleType type) {
  switch (type) {
    case SampleType::UInt8: return 1;
    case SampleType::Int16: return 2;
    case SampleType::Int24: return 3;
    case SampleType::Int32: return 4;
    case SampleType::Float32: return 4;
    case SampleType::Float64: return 8;
    case SampleType::None: break;
  }
  return 0;
}

namespace {

SampleType integerType(uint16_t bits) {
  switch (bits) {
    case 8: return SampleType::UInt8;
    case 16: return SampleType::Int16;
    case 24: return SampleType::Int24;
    case 32: return SampleType::Int32;
    default: return SampleType::None;
  }
}

SampleType floatType(uint16_t bits) {
  switch (bits) {
    case 32: return SampleType::Float32;
    case 64: return SampleType::Float64;
    default: return SampleType::None;
  }
}

// Samples of `type` must fill the block alignment exactly.
MMRESULT checkLayout(SampleType type, const WAVEFORMATEX& wfx) {
  if (type == SampleType::None) return MMSYSERR_INVALPARAM;
  const uint32_t block = uint32_t{wfx.nChannels} * bytesPerSample(type);
  return block == wfx.nBlockAlign ? MMSYSERR_NOERROR : MMSYSERR_INVALPARAM;
}

MMRESULT readExtensible(FormatRecord& out) {
  if (out.wfx.cbSize < WAVEFORMATEXTENSIBLE_EXTRA_BYTES) return MMSYSERR_INVALPARAM;
  WAVEFORMATEXTENSIBLE ext;
  std::memcpy(&ext.Format, &out.wfx, sizeof(WAVEFORMATEX));
  std::memcpy(reinterpret_cast<uint8_t*>(&ext) + sizeof(WAVEFORMATEX), out.extra.data(),
              WAVEFORMATEXTENSIBLE_EXTRA_BYTES);
  out.channelMask = ext.dwChannelMask;
  // An unknown sub-format is a well-formed record that no driver reads.
  if (std::memcmp(ext.SubFormat + 2, WAVE_SUBFORMAT_TAIL, sizeof WAVE_SUBFORMAT_TAIL) != 0) {
    return MMSYSERR_NOERROR;
  }
  const uint16_t subTag = uint16_t(ext.SubFormat[0] | ext.SubFormat[1] << 8);
  const uint16_t bits = out.wfx.wBitsPerSample;
  const uint16_t valid = ext.wValidBitsPerSample == 0 ? bits : ext.wValidBitsPerSample;
  if (bits == 0 || valid > bits) return MMSYSERR_INVALPARAM;
  SampleType type = SampleType::None;
  if (subTag == WAVE_FORMAT_PCM) {
    type = integerType(bits);
  } else if (subTag == WAVE_FORMAT_IEEE_FLOAT) {
    type = floatType(bits);
  } else {
    return MMSYSERR_NOERROR;
  }
  if (MMRESULT r = checkLayout(type, out.wfx); r != MMSYSERR_NOERROR) return r;
  out.tag = subTag;
  out.sample = type;
  out.validBits = valid;
  return MMSYSERR_NOERROR;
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
  std::memcpy(&out.wfx, record, fixedBytes);
  WAVEFORMATEX& wfx = out.wfx;
  out.tag = wfx.wFormatTag;

  if (wfx.wFormatTag == WAVE_FORMAT_PCM) {
    wfx.cbSize = 0;
  } else {
    if (fixedBytes < sizeof(WAVEFORMATEX)) return MMSYSERR_INVALPARAM;
    if (wfx.cbSize > kMaxExtraBytes) return MMSYSERR_INVALPARAM;
    if (availableBytes != 0 && sizeof(WAVEFORMATEX) + wfx.cbSize > availableBytes) {
      return MMSYSERR_INVALPARAM;
    }
    std::memcpy(out.extra.data(), reinterpret_cast<const uint8_t*>(record) + sizeof(WAVEFORMATEX),
                wfx.cbSize);
  }
  if (wfx.nChannels == 0 || wfx.nSamplesPerSec == 0 || wfx.nBlockAlign == 0) {
    return MMSYSERR_INVALPARAM;
  }

  switch (wfx.wFormatTag) {
    case WAVE_FORMAT_PCM:
    case WAVE_FORMAT_IEEE_FLOAT: {
      const SampleType type = wfx.wFormatTag == WAVE_FORMAT_PCM ? integerType(wfx.wBitsPerSample)
                                                                : floatType(wfx.wBitsPerSample);
      if (MMRESULT r = checkLayout(type, wfx); r != MMSYSERR_NOERROR) return r;
      out.sample = type;
      out.validBits = wfx.wBitsPerSample;
      return MMSYSERR_NOERROR;
    }
    case WAVE_FORMAT_EXTENSIBLE:
      return readExtensible(out);
    default:
      return MMSYSERR_NOERROR;
  }
}

void FormatRecord::writeTo(WAVEFORMATEX* record) const {
  std::memcpy(record, &wfx, sizeof(WAVEFORMATEX));
  std::memcpy(reinterpret_cast<uint8_t*>(record) + sizeof(WAVEFORMATEX), extra.data(), wfx.cbSize);
}

FormatRecord pcmFormat(SampleType type, uint16_t channels, uint32_t samplesPerSec) {
  FormatRecord f;
  const unsigned bytes = bytesPerSample(type);
  f.wfx.wFormatTag = WAVE_FORMAT_PCM;
  f.wfx.nChannels = channels;
  f.wfx.nSamplesPerSec = samplesPerSec;
  f.wfx.nBlockAlign = uint16_t(channels * bytes);
  f.wfx.nAvgBytesPerSec = samplesPerSec * f.wfx.nBlockAlign;
  f.wfx.wBitsPerSample = uint16_t(bytes * 8);
  f.wfx.cbSize = 0;
  f.tag = WAVE_FORMAT_PCM;
  f.sample = type;
  f.validBits = f.wfx.wBitsPerSample;
  return f;
}
