// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/SourceFacts.h"

#include <exception>
#include <memory>

#include "app/core/DestFormat.h"
#include "convert/Chains.h"
#include "convert/FormatDetails.h"
#include "convert/WaveChainFactory.h"
#include "stream/Stream.h"
#include "wave/WaveFormat.h"
#include "wave/WaveStreamFormat.h"

namespace ondrix::app {

double SourceFacts::Seconds() const {
  if (Samples < 0 || SamplesPerSec == 0) return 0;
  return static_cast<double>(Samples) / SamplesPerSec;
}

std::int64_t SourceFacts::SamplesAt(std::uint32_t rate) const {
  if (Samples < 0 || SamplesPerSec == 0) return -1;
  // No overflow: a 4 GiB file holds under 2^32 frames, and a rate is under 2^19.
  return (Samples * rate + SamplesPerSec / 2) / SamplesPerSec;
}

SourceFacts ReadSourceFacts(const std::string& fileName) {
  SourceFacts facts;
  try {
    const std::unique_ptr<wave::WaveStreamFormat> format = convert::Chains::FileFormat(fileName);
    if (!format) return facts;
    wave::WaveFormat& wave = format->Format();
    facts.Known = true;
    facts.FormatTag = wave.FormatTag();
    facts.Channels = wave.Channels();
    facts.SamplesPerSec = wave.SamplesPerSec();
    facts.BitsPerSample = wave.BitsPerSample();
    facts.Description = convert::FormatDetails(wave).Description;
    if (facts.FormatTag == WAVE_FORMAT_MPEGLAYER3) {
      if (format->Fact().IsValid()) facts.Samples = format->Fact().SampleLength();
      return facts;
    }
    const std::uint16_t blockAlign = wave.BlockAlign();
    convert::WaveChainFactory factory;
    const std::unique_ptr<stream::Stream> chain = factory.OpenRead(fileName);
    const std::int64_t bytes = chain ? chain->GetSize() : -1;
    // A block of a block codec (ADPCM, GSM) holds many frames; a block of
    // PCM, float or a one-byte-a-sample codec holds one.
    const std::uint32_t perBlock = wave.SamplesPerBlock();
    if (bytes >= 0 && blockAlign > 0) facts.Samples = bytes / blockAlign * (perBlock > 0 ? perBlock : 1);
  } catch (const std::exception&) {
    // What is known so far stands; the batch reports the file's own failure.
  }
  return facts;
}

}  // namespace ondrix::app
