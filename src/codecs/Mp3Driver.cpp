// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/Mp3Driver.h"

#include <cstring>

#include "codecs/FormatText.h"
#include "codecs/Mp3Decoder.h"
#include "codecs/Mp3Encoder.h"
#include "codecs/Mp3Frames.h"
#include "codecs/SegmentedMp3Encoder.h"
#include "codecs/SplitEncoding.h"

namespace ondrix::codecs {

namespace {

// LAME's scale runs from best to fastest, so a conversion that need not keep up with playback gets
// the lower, slower number.
constexpr int kRealTimeQuality = 5;
constexpr int kNonRealTimeQuality = 2;
// A variable rate opened without a quality: LAME's own default.
constexpr int kDefaultVbrQuality = 4;

bool fitsMp3(uint16_t channels, uint32_t rate) { return (channels == 1 || channels == 2) && isMp3Rate(rate); }

// 16-bit PCM, or 32-bit float: what sources deeper than 16 bits reach the
// encoder as.
bool isEncodable(const FormatRecord& f) {
  // Both the tag and the sample type must agree, and the samples must be packed little-endian,
  // since the encoder gets the bytes as they are.
  const bool pcm16 = f.tag == WAVE_FORMAT_PCM && f.sample == SampleType::Int16;
  const bool float32 = f.tag == WAVE_FORMAT_IEEE_FLOAT && f.sample == SampleType::Float32;
  return (pcm16 || float32) && f.isPackedLittleEndian() && fitsMp3(f.wfx.nChannels, f.wfx.nSamplesPerSec);
}

// Looks only at tag, channels and rate, so an MP3 record without its extra part can still be
// decoded.
bool isDecodable(const FormatRecord& f) {
  return f.wfx.wFormatTag == WAVE_FORMAT_MPEGLAYER3 && fitsMp3(f.wfx.nChannels, f.wfx.nSamplesPerSec);
}

// The constant bit rate an average byte rate names, or 0.
unsigned bitrateOf(const FormatRecord& f) {
  // 16000 bytes per second are 128000 bits and give 128. 16001 are 128008 bits, no whole number of
  // kbit/s, and give 0. Widened to 64 bits because eight times a large byte rate overflows 32.
  const uint64_t bits = uint64_t(f.wfx.nAvgBytesPerSec) * 8;
  if (bits % 1000 != 0) return 0;
  const unsigned kbit = unsigned(bits / 1000);
  return isMp3Bitrate(f.wfx.nSamplesPerSec, kbit) ? kbit : 0;
}

// The 12-byte extra part of a tag-85 record; zeros when the record has none.
MPEGLAYER3WAVEFORMAT mp3Record(const FormatRecord& f) {
  MPEGLAYER3WAVEFORMAT record{};
  record.wfx = f.wfx;
  // The extra bytes are copied only when cbSize says all 12 are there, and to the offset right
  // behind the WAVEFORMATEX, where the larger structure continues.
  if (f.wfx.cbSize >= MPEGLAYER3_WFX_EXTRA_BYTES) {
    std::memcpy(reinterpret_cast<uint8_t*>(&record) + sizeof(WAVEFORMATEX), f.extra.data(), MPEGLAYER3_WFX_EXTRA_BYTES);
  }
  return record;
}

// The rate a suggestion is asked for: a constant bit rate, 0 for a variable
// one; none for a byte rate that names no bit rate of that sample rate.
std::optional<unsigned> wantedBitrate(const WantedFormat& wanted, uint32_t rate, uint16_t channels) {
  // No wish takes the suggested rate, while an explicit 0 asks for a variable one. An empty result
  // means refusal, so 0 must not be used for that here as bitrateOf does.
  if (!wanted.avgBytesPerSec) return suggestedBitrate(rate, channels);
  if (*wanted.avgBytesPerSec == 0) return 0u;
  const uint64_t bits = uint64_t(*wanted.avgBytesPerSec) * 8;
  if (bits % 1000 != 0 || !isMp3Bitrate(rate, unsigned(bits / 1000))) return std::nullopt;
  return unsigned(bits / 1000);
}

bool sameShape(const FormatRecord& a, const FormatRecord& b) {
  return a.wfx.nChannels == b.wfx.nChannels && a.wfx.nSamplesPerSec == b.wfx.nSamplesPerSec;
}

// The driver changes neither rate nor channel count. A wish left open counts as the source's own
// value.
bool keepsShape(const FormatRecord& source, const WantedFormat& wanted) {
  return wanted.channels.value_or(source.wfx.nChannels) == source.wfx.nChannels &&
         wanted.samplesPerSec.value_or(source.wfx.nSamplesPerSec) == source.wfx.nSamplesPerSec;
}

}  // namespace

// A block size of 0 marks a variable rate, as mp3Format writes it. The length of the extra part is
// tested first, because mp3Record gives zeros for a short record and it would pass for variable.
bool isVariableMp3(const FormatRecord& format) {
  return format.wfx.wFormatTag == WAVE_FORMAT_MPEGLAYER3 && format.wfx.cbSize >= MPEGLAYER3_WFX_EXTRA_BYTES &&
         mp3Record(format).nBlockSize == 0;
}

// Filled in as one structure, then split into the wfx part and the 12 extra bytes, the form in
// which mp3Record reads them back.
FormatRecord mp3Format(uint16_t channels, uint32_t rate, unsigned kbit) {
  MPEGLAYER3WAVEFORMAT record{};
  record.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
  record.wfx.nChannels = channels;
  record.wfx.nSamplesPerSec = rate;
  // A variable rate states the suggested rate until its file knows the average.
  record.wfx.nAvgBytesPerSec = (kbit != 0 ? kbit : suggestedBitrate(rate, channels)) * 1000 / 8;
  record.wfx.nBlockAlign = 1;
  record.wfx.wBitsPerSample = 0;
  record.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
  record.wID = MPEGLAYER3_ID_MPEG;
  record.fdwFlags = MPEGLAYER3_FLAG_PADDING_ISO;
  // 128 kbit/s at 44100 Hz give 417. The 0 for a variable rate is the mark isVariableMp3 looks
  // for.
  record.nBlockSize = kbit != 0 ? uint16_t(frameBytes(rate, kbit)) : 0;
  record.nFramesPerBlock = 1;
  record.nCodecDelay = kMp3CodecDelay;

  FormatRecord f;
  f.wfx = record.wfx;
  f.tag = WAVE_FORMAT_MPEGLAYER3;
  f.extra.resize(MPEGLAYER3_WFX_EXTRA_BYTES);
  std::memcpy(f.extra.data(), reinterpret_cast<const uint8_t*>(&record) + sizeof(WAVEFORMATEX),
              MPEGLAYER3_WFX_EXTRA_BYTES);
  return f;
}

uint32_t Mp3Driver::support() const { return ACMDRIVERDETAILS_SUPPORTF_CODEC; }

// The source decides the direction: PCM or float leads to MP3, MP3 to 16-bit PCM. Each wish left
// open is replaced by the value that passes, so only a stated, different one refuses.
std::optional<FormatRecord> Mp3Driver::suggest(const FormatRecord& source, const WantedFormat& wanted) const {
  if (!keepsShape(source, wanted)) return std::nullopt;
  const uint16_t channels = source.wfx.nChannels;
  const uint32_t rate = source.wfx.nSamplesPerSec;
  if (isEncodable(source)) {
    if (wanted.tag.value_or(WAVE_FORMAT_MPEGLAYER3) != WAVE_FORMAT_MPEGLAYER3) return std::nullopt;
    // An MP3 record has 0 bits per sample, so a request for any other depth cannot be met.
    if (wanted.bitsPerSample.value_or(0) != 0) return std::nullopt;
    const std::optional<unsigned> kbit = wantedBitrate(wanted, rate, channels);
    if (!kbit) return std::nullopt;
    return mp3Format(channels, rate, *kbit);
  }
  if (isDecodable(source)) {
    if (wanted.tag.value_or(WAVE_FORMAT_PCM) != WAVE_FORMAT_PCM) return std::nullopt;
    if (wanted.bitsPerSample.value_or(16) != 16) return std::nullopt;
    return pcmFormat(SampleType::Int16, channels, rate);
  }
  return std::nullopt;
}

std::optional<std::string> Mp3Driver::describe(const FormatRecord& format) const {
  if (format.wfx.wFormatTag != WAVE_FORMAT_MPEGLAYER3) return std::nullopt;
  // Adding 500 rounds to the nearest kbit/s, so an average of 16100 bytes per second, 128.8
  // kbit/s, reads as 129.
  const uint64_t kbit = (uint64_t(format.wfx.nAvgBytesPerSec) * 8 + 500) / 1000;
  return std::to_string(kbit) + (isVariableMp3(format) ? " kBit/s VBR, " : " kBit/s, ") +
         rateText(format.wfx.nSamplesPerSec) + ", " + channelsText(format.wfx.nChannels);
}

bool Mp3Driver::converts(const FormatRecord& source, const FormatRecord& destination) const {
  if (!sameShape(source, destination)) return false;
  if (isEncodable(source)) {
    // A byte rate that names no bit rate is refused unless the record is marked variable.
    // Otherwise open would pass on bitrateOf's 0, which the encoder settings take as a variable
    // rate.
    return isDecodable(destination) && (isVariableMp3(destination) || bitrateOf(destination) != 0);
  }
  if (isDecodable(source)) {
    return destination.wfx.wFormatTag == WAVE_FORMAT_PCM && destination.sample == SampleType::Int16;
  }
  return false;
}

// Tests only whether the source is encodable and takes any other for MP3, so the pair of formats
// must have passed converts before.
std::unique_ptr<DriverStream> Mp3Driver::open(const FormatRecord& source, const FormatRecord& destination,
                                              bool nonRealTime) const {
  if (isEncodable(source)) {
    const bool variable = isVariableMp3(destination);
    const bool floatInput = source.sample == SampleType::Float32;
    // The fields are filled by position and must keep the order of Mp3EncoderSettings. A negative
    // vbrQuality means none was given, and the default takes its place.
    const Mp3EncoderSettings settings{source.wfx.nChannels, source.wfx.nSamplesPerSec,
                                      variable ? 0 : bitrateOf(destination),
                                      destination.vbrQuality >= 0 ? destination.vbrQuality : kDefaultVbrQuality,
                                      nonRealTime ? kNonRealTimeQuality : kRealTimeQuality};
    // Split into segments only where the batch lends processors for it.
    if (SplitEncoding::shared().enabled()) return SegmentedMp3Encoder::create(settings, {}, floatInput);
    return Mp3Encoder::create(settings.channels, settings.samplesPerSec, floatInput, settings.kbitPerSec,
                              settings.vbrQuality, settings.quality);
  }
  // The byte rate serves only the decoder's size estimates, so an inexact or zero one does not
  // stop decoding.
  return Mp3Decoder::create(source.wfx.nChannels, source.wfx.nSamplesPerSec, source.wfx.nAvgBytesPerSec);
}

}  // namespace ondrix::codecs
