// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/Chains.h"

#include <vector>

#include "convert/ConversionStream.h"
#include "stream/StreamChain.h"
#include "stream/ThreadStream.h"
#include "wave/WaveFileStream.h"
#include "wave/WaveFormat.h"
#include "wave/WaveStreamFormat.h"

namespace ondrix::convert {

namespace {

// Finishes one link of a chain; true when it finished cleanly (a link that
// has nothing to finish counts as clean).
bool FinishLink(stream::Stream& Link) {
  try {
    if (auto* thread = dynamic_cast<stream::ThreadStream*>(&Link)) return thread->Finish();
    if (auto* conversion = dynamic_cast<ConversionStream*>(&Link)) return conversion->Finish();
    if (auto* file = dynamic_cast<wave::WaveFileStream*>(&Link)) return file->Finish();
    return true;
  } catch (...) {
    return false;
  }
}

// The samples per channel that reached the codec writing the file: the bytes
// its link took, in whole sample frames of its (uncompressed) input. -1 when
// the link above the file is not such a link.
std::int64_t SamplesEncoded(const std::vector<stream::Stream*>& TopDown) {
  if (TopDown.size() < 2) return -1;
  auto* encoder = dynamic_cast<ConversionStream*>(TopDown[TopDown.size() - 2]);
  if (encoder == nullptr || !encoder->IsWriting()) return -1;
  auto* input = dynamic_cast<wave::WaveStreamFormat*>(encoder->GetFormat());
  const std::int64_t frameBytes = input != nullptr ? input->Format().BlockAlign() : 0;
  const std::uint16_t tag = input != nullptr ? input->Format().FormatTag() : 0;
  if (frameBytes <= 0 || (tag != WAVE_FORMAT_PCM && tag != WAVE_FORMAT_IEEE_FLOAT)) return -1;
  return encoder->BytesTaken() / frameBytes;
}

}  // namespace

std::unique_ptr<wave::WaveStreamFormat> Chains::FileFormat(const std::string& FileName, std::string* Why) {
  return wave::WaveFileStream::ReadFormat(FileName, Why);
}

namespace {

// The links of a chain, its top link first.
std::vector<stream::Stream*> LinksTopDown(stream::Stream& Chain) {
  std::vector<stream::Stream*> links;
  if (auto* combined = dynamic_cast<stream::StreamChain*>(&Chain)) {
    for (std::size_t i = combined->LinkCount(); i-- > 0;) links.push_back(&combined->Link(i));
  } else {
    links.push_back(&Chain);
  }
  return links;
}

}  // namespace

bool Chains::Drain(stream::Stream& Chain) {
  for (stream::Stream* link : LinksTopDown(Chain)) {
    if (dynamic_cast<wave::WaveFileStream*>(link) == nullptr && !FinishLink(*link)) return false;
  }
  return true;
}

bool Chains::Finish(std::unique_ptr<stream::Stream> Chain, std::vector<std::uint8_t>* EncodingTag) {
  if (!Chain) return false;
  const std::vector<stream::Stream*> links = LinksTopDown(*Chain);
  // Every link is finished, even after a failure above it, so that the file
  // at least gets its sizes.
  bool clean = true;
  for (stream::Stream* link : links) {
    // The file's fact counts what was encoded, once every link above has
    // handed on all it held: never a length taken from the source.
    if (auto* file = dynamic_cast<wave::WaveFileStream*>(link)) {
      if (const std::int64_t samples = SamplesEncoded(links); samples >= 0) file->SetSampleLength(samples);
    }
    clean = FinishLink(*link) && clean;
  }
  if (EncodingTag != nullptr && links.size() >= 2) {
    if (auto* encoder = dynamic_cast<ConversionStream*>(links[links.size() - 2]);
        encoder != nullptr && encoder->IsWriting())
      *EncodingTag = encoder->EncodingTag();
  }
  Chain.reset();
  return clean;
}

}  // namespace ondrix::convert
