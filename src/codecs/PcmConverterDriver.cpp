// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/PcmConverterDriver.h"

#include "codecs/FormatText.h"
#include "codecs/PcmConversion.h"

namespace ondrix::codecs {

namespace {

// Decides which PCM conversions are possible and opens the streams that do them. The source is
// tested by readable; the target's sample type, channels and rate are tested by the same small
// helpers in suggest and converts, so a limit changed in a helper changes both answers. The driver
// holds no state, and open checks nothing itself, so the formats should have passed converts
// first. describe is wider than the rest: it names PCM layouts whose rate or channel count cannot
// be converted.
bool rateInRange(uint32_t rate) { return rate >= kLowestPcmRate && rate <= kHighestPcmRate; }

bool readable(const FormatRecord& f) {
  return f.isPcmLayout() && f.wfx.nChannels <= kMostPcmChannels && rateInRange(f.wfx.nSamplesPerSec);
}

// Six channels may stay six or become two or one, but not four; mono may become stereo.
bool channelsReachable(uint16_t in, uint16_t out) { return out == in || out == 1 || out == 2; }

SampleType writableType(uint16_t bits) {
  return bits == 8 ? SampleType::UInt8 : bits == 16 ? SampleType::Int16 : SampleType::None;
}

// What a record of that tag and size names among the written layouts.
SampleType writableType(uint16_t tag, uint16_t bits) {
  // SampleType::None stands for a refusal, which both callers test for; 64-bit float can be read
  // but ends here as a target.
  if (tag == WAVE_FORMAT_IEEE_FLOAT) return bits == 32 ? SampleType::Float32 : SampleType::None;
  return tag == WAVE_FORMAT_PCM ? writableType(bits) : SampleType::None;
}

}  // namespace

uint32_t PcmConverterDriver::support() const { return ACMDRIVERDETAILS_SUPPORTF_CONVERTER; }

std::optional<FormatRecord> PcmConverterDriver::suggest(const FormatRecord& source, const WantedFormat& wanted) const {
  if (!readable(source)) return std::nullopt;
  const uint16_t tag = wanted.tag.value_or(WAVE_FORMAT_PCM);
  if (tag != WAVE_FORMAT_PCM && tag != WAVE_FORMAT_IEEE_FLOAT) return std::nullopt;
  // With no size wished for, float means 32 bits, an unsigned 8-bit source stays 8-bit, and any
  // other source, 24-bit or float included, becomes 16-bit.
  const SampleType type = tag == WAVE_FORMAT_IEEE_FLOAT        ? writableType(tag, wanted.bitsPerSample.value_or(32))
                          : wanted.bitsPerSample               ? writableType(*wanted.bitsPerSample)
                          : source.sample == SampleType::UInt8 ? SampleType::UInt8
                                                               : SampleType::Int16;
  const uint16_t channels = wanted.channels.value_or(source.wfx.nChannels);
  const uint32_t rate = wanted.samplesPerSec.value_or(source.wfx.nSamplesPerSec);
  // A wish that cannot be met gives no suggestion rather than the nearest format.
  if (type == SampleType::None || !channelsReachable(source.wfx.nChannels, channels) || !rateInRange(rate)) {
    return std::nullopt;
  }
  return pcmFormat(type, channels, rate);
}

std::optional<std::string> PcmConverterDriver::describe(const FormatRecord& format) const {
  if (!format.isPcmLayout()) return std::nullopt;
  // The significant bits are shown, not the container: 24 bits held in 4 bytes read as "24 Bit".
  return rateText(format.wfx.nSamplesPerSec) + ", " + std::to_string(format.validBits) + " Bit" +
         (format.isFloat() ? " Float" : "") + (format.bigEndian ? " Big-Endian" : "") + ", " +
         channelsText(format.wfx.nChannels);
}

// The destination is judged by its plain format tag, so a WAVE_FORMAT_EXTENSIBLE record is refused
// there, whatever its sub-format.
bool PcmConverterDriver::converts(const FormatRecord& source, const FormatRecord& destination) const {
  return readable(source) &&
         writableType(destination.wfx.wFormatTag, destination.wfx.wBitsPerSample) != SampleType::None &&
         channelsReachable(source.wfx.nChannels, destination.wfx.nChannels) &&
         rateInRange(destination.wfx.nSamplesPerSec);
}

std::unique_ptr<DriverStream> PcmConverterDriver::open(const FormatRecord& source, const FormatRecord& destination,
                                                       bool nonRealTime) const {
  // nonRealTime selects the resampler's high-quality recipe, so it matters only where the rates
  // differ; null comes back when no resampler can be made.
  return PcmConversion::create(source, destination, nonRealTime);
}

}  // namespace ondrix::codecs
