// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/CarriedTags.h"

#include "codecs/Mp3Encoder.h"
#include "wave/BextHistory.h"
#include "wave/MetadataChunks.h"
#include "wave/WaveFileStream.h"
#include "wave/WaveStreamFormat.h"

namespace ondrix::app {

// Marks outputs as encoded by Ondrix while keeping what the source said of itself, first in the
// tags and then in the chunks written after the audio data.
std::string OndrixEncoderName() {
  return std::string("Ondrix ") + ONDRIX_VERSION_TEXT + " with " + codecs::mp3EncoderName();
}

void CarryEncoderTags(wave::WaveTags& Tags) {
  // A source that says nothing of itself gets no tag.
  if (Tags.Empty() && Tags.chunk("id3 ") == nullptr) return;
  // The old value has to be saved before the next line overwrites it.
  Tags.Add("SOURCE SOFTWARE", Tags.Value("ENCODING"));
  Tags.Set("ENCODING", OndrixEncoderName());
}

void CarrySourceChunks(const wave::WaveTags& Tags, wave::WaveFileStream& Destination, unsigned KbitPerSec) {
  const std::vector<std::uint8_t>* List = Tags.chunk("LIST");
  Destination.SetTrailingList(List != nullptr ? *List : wave::InfoListBody(Tags));
  if (const std::vector<std::uint8_t>* Bext = Tags.chunk("bext")) {
    // Rate and channels come from the destination, because the history line describes this
    // encoding and not the source's format.
    const wave::WaveFormat& Format = Destination.GetFormat()->Format();
    const std::string Line =
        wave::Mp3CodingHistoryLine(Format.SamplesPerSec(), Format.Channels(), KbitPerSec, OndrixEncoderName());
    Destination.SetTrailingChunk(wave::ckidBext, wave::BextWithHistoryLine(*Bext, Line));
  }
}

}  // namespace ondrix::app
