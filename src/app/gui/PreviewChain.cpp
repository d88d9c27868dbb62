#include "app/gui/PreviewChain.h"

#include <algorithm>

#include "convert/HDSWaveStreamFactory.h"
#include "convert/TDSWaveStreamFactory.h"
#include "stream/TDSStream.h"
#include "wave/TDSWaveFormat.h"
#include "wave/TDSWaveStreamFormat.h"

namespace ondrix::gui {

namespace {
constexpr std::uint16_t kPcmTag = 1;
}

TPreviewChain OpenPreviewChain(const std::string& fileName) {
  const std::unique_ptr<wave::TDSWaveStreamFormat> source = convert::HDSWaveStreamFactory::FileFormat(fileName);
  if (!source) return {};
  convert::TDSWaveStreamFactory factory;
  factory.RealTime = true;
  wave::TDSWaveFormat& target = factory.TargetFormat();
  target.SetFormatTag(kPcmTag);
  target.SetBitsPerSample(16);
  // More channels than two are mixed down: every output device plays stereo.
  target.SetChannels(std::min<std::uint16_t>(source->Format().Channels(), 2));
  TPreviewChain chain;
  chain.Stream = factory.OpenRead(fileName);
  if (!chain.Stream) return {};
  auto* format = dynamic_cast<wave::TDSWaveStreamFormat*>(chain.Stream->GetFormat());
  if (format == nullptr) return {};
  chain.SampleRate = static_cast<int>(format->Format().SamplesPerSec());
  chain.Channels = format->Format().Channels();
  return chain;
}

}  // namespace ondrix::gui
