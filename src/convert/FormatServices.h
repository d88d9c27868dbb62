// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The codecs' format services in terms of wave format records. No instances.
// Suggest completes a partly set format; ConversionPath lists the formats
// audio passes through from a source to a target. Both return new objects the
// caller owns, or none when the codecs refuse. An incomplete source raises
// LibraryError before any codec is asked; a failure of CodecMetrics::MaxFormatSize
// passes out too. Any thread.

#include <memory>

namespace ondrix::wave {
class WaveFormat;
class WaveFormatList;
}  // namespace ondrix::wave

namespace ondrix::convert {

class FormatServices {
 public:
  FormatServices() = delete;

  // The most steps a conversion path may take.
  static constexpr int MaxPathSteps = 8;

  // A complete format that some codec converts Source into and that agrees
  // with the basic fields (tag, channels, sample rate, bits per sample)
  // Wanted sets, and with its byte rate when it sets one (an MPEG Layer-3
  // bit rate). None when Wanted sets no basic field (no codec is asked) or
  // when no codec can.
  static std::unique_ptr<wave::WaveFormat> Suggest(wave::WaveFormat& Source, const wave::WaveFormat& Wanted);

  // The formats after each conversion step from Source to one that matches
  // Target in the basic fields Target sets; empty when Source matches
  // already. At each step: straight to Target, else to 16-bit PCM at
  // Target's channels and rate, else (from a non-PCM format) to any PCM.
  // None when a step finds no format, when a step leaves the basic fields
  // as they were, or after MaxPathSteps steps.
  static std::unique_ptr<wave::WaveFormatList> ConversionPath(wave::WaveFormat& Source, const wave::WaveFormat& Target);
};

}  // namespace ondrix::convert
