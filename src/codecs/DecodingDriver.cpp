// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/DecodingDriver.h"

#include "codecs/DecoderModule.h"
#include "codecs/DriverFailure.h"
#include "codecs/FormatText.h"
#include "codecs/ModuleDecoding.h"

namespace ondrix::codecs {

namespace {

// Formats no other driver reads: the only ones worth loading the module for.
bool othersRead(const FormatRecord& f) {
  // Both tags count: wfx holds the tag as stored, while f.tag is the sub-format's for an
  // extensible record, so PCM or float wrapped in an extensible record is turned away as well.
  const uint16_t tag = f.wfx.wFormatTag;
  return f.isPcmLayout() || tag == WAVE_FORMAT_PCM || tag == WAVE_FORMAT_IEEE_FLOAT || tag == WAVE_FORMAT_MPEGLAYER3 ||
         f.tag == WAVE_FORMAT_PCM || f.tag == WAVE_FORMAT_IEEE_FLOAT;
}

// The module's word on the format; none when it does not decode it or
// cannot be loaded (the reason then goes to setDriverFailure).
std::optional<OndrixCodecInfo> identified(const FormatRecord& f) {
  // Decoded audio goes on through the PCM converter, which mixes 8 channels at most.
  if (othersRead(f) || f.wfx.nChannels > kMostPcmChannels) return std::nullopt;
  const OndrixDecoderModule* module = decoderModule();
  if (module == nullptr) {
    // The reason is kept per thread and replaces any earlier one, so asking about a format is
    // enough to set it.
    setDriverFailure(decoderModuleFailure());
    return std::nullopt;
  }
  // writeTo() fills recordBytes() bytes, 18 plus cbSize, so the buffer takes that size first: 20
  // bytes for a cbSize of 2.
  std::vector<uint8_t> record(f.recordBytes());
  f.writeTo(reinterpret_cast<WAVEFORMATEX*>(record.data()));
  OndrixCodecInfo info{};
  if (module->identify(record.data(), record.size(), &info) == 0) return std::nullopt;
  return info;
}

bool isDecodedForm(const FormatRecord& source, const FormatRecord& pcm) {
  // Packed means no padding after the samples: a stereo frame must be exactly 4 bytes.
  return pcm.wfx.wFormatTag == WAVE_FORMAT_PCM && pcm.sample == SampleType::Int16 && pcm.isPackedLittleEndian() &&
         pcm.wfx.nChannels == source.wfx.nChannels && pcm.wfx.nSamplesPerSec == source.wfx.nSamplesPerSec;
}

}  // namespace

uint32_t DecodingDriver::support() const { return ACMDRIVERDETAILS_SUPPORTF_CODEC; }

std::optional<FormatRecord> DecodingDriver::suggest(const FormatRecord& source, const WantedFormat& wanted) const {
  // An unset field falls back to the one value this driver delivers and so agrees. The module is
  // asked last, so a request for 8 bits fails without loading it.
  if (wanted.tag.value_or(WAVE_FORMAT_PCM) != WAVE_FORMAT_PCM || wanted.bitsPerSample.value_or(16) != 16 ||
      wanted.channels.value_or(source.wfx.nChannels) != source.wfx.nChannels ||
      wanted.samplesPerSec.value_or(source.wfx.nSamplesPerSec) != source.wfx.nSamplesPerSec || !identified(source)) {
    return std::nullopt;
  }
  return pcmFormat(SampleType::Int16, source.wfx.nChannels, source.wfx.nSamplesPerSec);
}

// An 8000 Hz mono source might read "8.000 kHz, IMA ADPCM, Mono", the middle part being the
// module's own name for the codec.
std::optional<std::string> DecodingDriver::describe(const FormatRecord& format) const {
  const std::optional<OndrixCodecInfo> info = identified(format);
  if (!info) return std::nullopt;
  return rateText(format.wfx.nSamplesPerSec) + ", " + info->name + ", " + channelsText(format.wfx.nChannels);
}

bool DecodingDriver::converts(const FormatRecord& source, const FormatRecord& destination) const {
  // The cheap comparison of the two records comes first, so a destination of the wrong shape never
  // reaches the module.
  return isDecodedForm(source, destination) && identified(source).has_value();
}

std::unique_ptr<DriverStream> DecodingDriver::open(const FormatRecord& source, const FormatRecord&, bool) const {
  const std::optional<OndrixCodecInfo> info = identified(source);
  if (!info) return nullptr;
  // identified() gave a result, so the module is loaded and the pointer is not null.
  return ModuleDecoding::create(*decoderModule(), source, *info);
}

}  // namespace ondrix::codecs
