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
}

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
  return chain;
}

}  // namespace ondrix::gui
