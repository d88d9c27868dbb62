// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/PreviewChain.h"

#include <algorithm>

#include "convert/Chains.h"
#include "convert/WaveChainFactory.h"
#include "stream/Stream.h"
#include "wave/WaveFormat.h"
#include "wave/WaveStreamFormat.h"

namespace ondrix::gui {

namespace {

constexpr std::uint16_t kPcmTag = 1;
constexpr std::uint16_t kFloatTag = 3;
constexpr std::uint16_t kExtensibleTag = 0xFFFE;

// The source's length in sample frames at its own rate; -1 when it cannot be told.
// PCM and float data hold whole frames of BlockAlign bytes. A compressed
// format says its length in its "fact" chunk; without one its average byte
// rate gives it (exact for a constant bit rate).
std::int64_t SourceFrames(const std::string& fileName, const wave::WaveStreamFormat& source) {
  wave::WaveFormat& format = source.Format();
  const std::uint16_t tag = format.FormatTag();
  const bool uncompressed = tag == kPcmTag || tag == kFloatTag || tag == kExtensibleTag;
  if (!uncompressed && source.Fact().IsValid()) return source.Fact().SampleLength();
  convert::WaveChainFactory factory;  // no target: the file's own data
  const std::unique_ptr<stream::Stream> data = factory.OpenRead(fileName);
  const std::int64_t bytes = data ? data->GetSize() : -1;
  if (bytes < 0) return -1;
  if (uncompressed) return format.BlockAlign() > 0 ? bytes / format.BlockAlign() : -1;
  if (format.AvgBytesPerSec() == 0) return -1;
  return bytes * format.SamplesPerSec() / format.AvgBytesPerSec();
}

}  // namespace

PreviewChain OpenPreviewChain(const std::string& fileName) {
  const std::unique_ptr<wave::WaveStreamFormat> source = convert::Chains::FileFormat(fileName);
  if (!source) return {};
  convert::WaveChainFactory factory;
  factory.RealTime = true;
  wave::WaveFormat& target = factory.TargetFormat();
  target.SetFormatTag(kPcmTag);
  target.SetBitsPerSample(16);
  // More channels than two are mixed down: every output device plays stereo.
  target.SetChannels(std::min<std::uint16_t>(source->Format().Channels(), 2));
  PreviewChain chain;
  chain.stream = factory.OpenRead(fileName);
  if (!chain.stream) return {};
  auto* format = dynamic_cast<wave::WaveStreamFormat*>(chain.stream->GetFormat());
  if (format == nullptr) return {};
  chain.SampleRate = static_cast<int>(format->Format().SamplesPerSec());
  chain.Channels = format->Format().Channels();
  // A converting chain seldom knows its size: the source's length, at the chain's rate.
  const std::int64_t size = chain.stream->GetSize();
  const std::uint32_t sourceRate = source->Format().SamplesPerSec();
  if (size >= 0) {
    chain.Frames = size / (2LL * chain.Channels);
  } else if (const std::int64_t frames = SourceFrames(fileName, *source); frames >= 0 && sourceRate > 0) {
    chain.Frames = frames * chain.SampleRate / sourceRate;
  }
  return chain;
}

}  // namespace ondrix::gui
