// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/WaveChainFactory.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "codecs/DriverFailure.h"
#include "codecs/FormatRecord.h"
#include "convert/ChainBuilder.h"
#include "convert/ConversionStream.h"
#include "convert/FormatServices.h"
#include "wave/WaveFact.h"
#include "wave/WaveFileStream.h"
#include "wave/WaveFormat.h"
#include "wave/WaveFormatList.h"
#include "wave/WaveStreamFormat.h"

namespace ondrix::convert {

namespace {

void Tell(std::string* Why, const std::string& FileName, const std::string& Text) {
  if (Why) *Why = FileName + ": " + Text;
}

const char* const NoPath = "no codec converts this audio into the target format";

// Why no path leads from Source to the target: the converter's limits when
// the audio passes them, else the general refusal.
std::string NoPathReason(wave::WaveFormat& Source) {
  codecs::FormatRecord record;
  if (codecs::readFormat(Source.Data(), static_cast<std::uint32_t>(Source.Capacity()), record) == MMSYSERR_NOERROR &&
      record.isPcmLayout()) {
    const std::uint32_t rate = record.wfx.nSamplesPerSec;
    if (rate < codecs::kLowestPcmRate || rate > codecs::kHighestPcmRate)
      return "no codec converts its sample rate of " + std::to_string(rate) + " Hz (only " +
             std::to_string(codecs::kLowestPcmRate) + " to " + std::to_string(codecs::kHighestPcmRate) + " Hz)";
    if (record.wfx.nChannels > codecs::kMostPcmChannels)
      return "no codec converts its " + std::to_string(record.wfx.nChannels) + " channels (only " +
             std::to_string(codecs::kMostPcmChannels) + " at most)";
  }
  const std::string reason = codecs::takeDriverFailure();
  return reason.empty() ? std::string(NoPath) : std::string(NoPath) + ": " + reason;
}
const char* const NoLink = "a codec refused to open a step of the conversion";

// The general text with the codec's own reason, when it gave one.
std::string WithDriverReason(const std::string& Text) {
  const std::string reason = codecs::takeDriverFailure();
  return reason.empty() ? Text : Text + ": " + reason;
}

// The fact of a file counts samples per channel at the file's own rate: a
// path that resamples changes that count by the ratio of the rates (rounded).
// A fact stays a fact: a count that rounds to nothing becomes 1.
std::uint32_t SampleLengthAtRate(std::uint32_t SampleLength, std::uint32_t FromRate, std::uint32_t ToRate) {
  if (SampleLength == 0 || FromRate == ToRate || FromRate == 0) return SampleLength;
  const std::uint64_t scaled = (static_cast<std::uint64_t>(SampleLength) * ToRate + FromRate / 2) / FromRate;
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(scaled, 1, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

WaveChainFactory::WaveChainFactory() : fTargetFormat(wave::WaveFormat::CreateDefault()) { Reset(); }

WaveChainFactory::~WaveChainFactory() = default;

void WaveChainFactory::Reset() {
  fTargetFormat->Assign(nullptr);
  RealTime = false;
  VbrQuality = -1;
  Threaded = false;
  BufferTime = 3000;
}

std::unique_ptr<stream::Stream> WaveChainFactory::OpenRead(const std::string& FileName, std::string* Why) {
  ReadChainBuilder factory(FileName);
  return BuildRead(factory, FileName, Why);
}

std::unique_ptr<stream::Stream> WaveChainFactory::CreateWrite(const std::string& FileName,
                                                              const wave::WaveStreamFormat& StreamFormat,
                                                              std::string* Why) {
  WriteChainBuilder factory(FileName);
  bool fileMade = false;
  std::unique_ptr<stream::Stream> chain = BuildWrite(factory, FileName, StreamFormat, fileMade, Why);
  // A file made for a chain that could not be completed holds no audio and
  // would look like an output: it goes again.
  std::error_code ignored;
  if (!chain && fileMade && std::filesystem::is_regular_file(FileName, ignored))
    std::filesystem::remove(FileName, ignored);
  return chain;
}

std::unique_ptr<stream::Stream> WaveChainFactory::BuildRead(ChainBuilder& Factory, const std::string& FileName,
                                                            std::string* Why) {
  codecs::takeDriverFailure();  // only what this chain's codecs say counts
  std::unique_ptr<wave::WaveFileStream> file = Factory.OpenFileStream(Why);
  if (!file) return nullptr;
  Factory.AddLink(std::move(file));
  if (fTargetFormat->HasFields()) {
    std::unique_ptr<wave::WaveFormatList> path = FormatServices::ConversionPath(Factory.LastFormat(), *fTargetFormat);
    if (!path) {
      const std::string reason = NoPathReason(Factory.LastFormat());
      Factory.Clear();
      Tell(Why, FileName, reason);
      return nullptr;
    }
    for (std::size_t i = 0; i < path->Count(); ++i) {
      if (!AddConversion(Factory, ConversionStream::CreateReader(*Factory.Last(), path->Items(i), Options()), FileName,
                         Why))
        return nullptr;
    }
  }
  return Complete(Factory);
}

std::unique_ptr<stream::Stream> WaveChainFactory::BuildWrite(ChainBuilder& Factory, const std::string& FileName,
                                                             const wave::WaveStreamFormat& StreamFormat, bool& FileMade,
                                                             std::string* Why) {
  codecs::takeDriverFailure();  // only what this chain's codecs say counts
  auto given = std::make_unique<wave::WaveStreamFormat>();
  given->Assign(&StreamFormat);
  wave::WaveFormat& format = given->Format();

  // The file's format: the path's last, or the given one when there is
  // nothing to convert.
  std::unique_ptr<wave::WaveFormatList> path;
  wave::WaveFormat* fileFormat = &format;
  if (fTargetFormat->HasFields()) {
    path = FormatServices::ConversionPath(format, *fTargetFormat);
    if (!path) {
      Tell(Why, FileName, NoPathReason(format));
      return nullptr;
    }
    if (!path->Empty()) fileFormat = &path->Last();
  }

  std::unique_ptr<wave::WaveFileStream> file;
  {
    const wave::WaveFact fact(
        SampleLengthAtRate(given->Fact().SampleLength(), format.SamplesPerSec(), fileFormat->SamplesPerSec()));
    auto fileStreamFormat = wave::WaveStreamFormat::CreateFromFormatAndFact(fileFormat, &fact);
    file = Factory.CreateFileStream(*fileStreamFormat, Why);
  }
  if (!file) return nullptr;
  FileMade = true;
  Factory.AddLink(std::move(file));

  // From the file up: each link turns the format of the step before into
  // that of its own step; the top one takes the given format.
  const std::size_t steps = path ? path->Count() : 0;
  for (std::size_t i = steps; i-- > 0;) {
    wave::WaveFormat& input = i == 0 ? format : path->Items(i - 1);
    if (!AddConversion(Factory, ConversionStream::CreateWriter(input, *Factory.Last(), Options()), FileName, Why))
      return nullptr;
  }
  return Complete(Factory);
}

CodecOptions WaveChainFactory::Options() const { return CodecOptions{!RealTime, VbrQuality}; }

bool WaveChainFactory::AddConversion(ChainBuilder& Factory, std::unique_ptr<ConversionStream> Link,
                                     const std::string& FileName, std::string* Why) {
  if (!Link) {
    Factory.Clear();
    Tell(Why, FileName, WithDriverReason(NoLink));
    return false;
  }
  Factory.AddLink(std::move(Link));
  return true;
}

std::unique_ptr<stream::Stream> WaveChainFactory::Complete(ChainBuilder& Factory) {
  if (Threaded) Factory.AddThreadStream(BufferTime);
  return Factory.Chain();
}

}  // namespace ondrix::convert
