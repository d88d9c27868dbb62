// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a batch reports about a source: its format, as numbers and as the
// codecs word it, and its length. Read when the file's turn comes, before the
// batch may delete it. UI thread; keeps no file open.

#include <cstdint>
#include <string>

namespace ondrix::app {

struct SourceFacts {
  bool Known = false;  // the file opened as a WAVE file
  std::uint16_t FormatTag = 0;
  std::uint16_t Channels = 0;
  std::uint32_t SamplesPerSec = 0;
  std::uint16_t BitsPerSample = 0;
  std::string Description;    // "44.100 kHz, 16 Bit, Stereo"; empty when no codec knows the format
  std::int64_t Samples = -1;  // sample frames; -1 when the length cannot be told

  double Seconds() const;  // 0 when the length is unknown
  // The length at another sample rate, rounded to the nearest frame; -1 when unknown.
  std::int64_t SamplesAt(std::uint32_t rate) const;
};

// PCM and float sources: their data's frames; ADPCM and GSM sources: their
// whole blocks' frames (what they decode into); MPEG Layer-3 sources: the
// sample length of their "fact" chunk (-1 without one).
SourceFacts ReadSourceFacts(const std::string& fileName);

}  // namespace ondrix::app
