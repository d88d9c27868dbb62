// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/FormatServices.h"

#include "codecs/ACM.h"
#include "wave/WaveFormat.h"
#include "wave/WaveFormatList.h"

namespace ondrix::convert {

namespace {

// The suggestion flags of the basic fields and the byte rate a format sets:
// the field bits shifted to the codecs' flag positions.
std::uint32_t SuggestFlags(const wave::WaveFormat& Wanted) {
  static_assert(wave::FieldBit(wave::wfAvgBytesPerSec) << 16 == ACM_FORMATSUGGESTF_NAVGBYTESPERSEC);
  static_assert(wave::FieldBit(wave::wfTag) << 16 == ACM_FORMATSUGGESTF_WFORMATTAG);
  static_assert(wave::FieldBit(wave::wfChannels) << 16 == ACM_FORMATSUGGESTF_NCHANNELS);
  static_assert(wave::FieldBit(wave::wfSamplesPerSec) << 16 == ACM_FORMATSUGGESTF_NSAMPLESPERSEC);
  static_assert(wave::FieldBit(wave::wfBitsPerSample) << 16 == ACM_FORMATSUGGESTF_WBITSPERSAMPLE);
  const std::uint32_t basic = (Wanted.Known() & wave::wfBasicFields) << 16;
  if (basic == 0) return 0;
  return basic | ((Wanted.Known() & wave::FieldBit(wave::wfAvgBytesPerSec)) << 16);
}

// Equal in all four basic fields (both formats complete).
bool SameBasicFields(const wave::WaveFormat& A, const wave::WaveFormat& B) {
  return A.FormatTag() == B.FormatTag() && A.Channels() == B.Channels() && A.SamplesPerSec() == B.SamplesPerSec() &&
         A.BitsPerSample() == B.BitsPerSample();
}

// One step of a path from Current towards Target, or none.
std::unique_ptr<wave::WaveFormat> NextStep(wave::WaveFormat& Current, const wave::WaveFormat& Target) {
  if (auto direct = FormatServices::Suggest(Current, Target)) return direct;

  // Samples deeper than 16 bits, float ones too, reach an encoder as
  // 32-bit float, so that it takes them at their depth.
  if (Target.FormatTag() != WAVE_FORMAT_PCM && Current.BitsPerSample() > 16) {
    auto float32 = wave::WaveFormat::CreateDefault();
    float32->Assign(&Target);
    float32->SetFormatTag(WAVE_FORMAT_IEEE_FLOAT);
    float32->SetBitsPerSample(32);
    if (auto viaFloat = FormatServices::Suggest(Current, *float32); viaFloat && !SameBasicFields(*viaFloat, Current))
      return viaFloat;
  }

  auto pcm16 = wave::WaveFormat::CreateDefault();
  pcm16->Assign(&Target);
  pcm16->SetFormatTag(WAVE_FORMAT_PCM);
  pcm16->SetBitsPerSample(16);
  if (auto viaPcm16 = FormatServices::Suggest(Current, *pcm16)) return viaPcm16;

  if (Current.FormatTag() == WAVE_FORMAT_PCM) return nullptr;
  auto anyPcm = wave::WaveFormat::CreateDefault();
  anyPcm->SetFormatTag(WAVE_FORMAT_PCM);
  return FormatServices::Suggest(Current, *anyPcm);
}

}  // namespace

std::unique_ptr<wave::WaveFormat> FormatServices::Suggest(wave::WaveFormat& Source, const wave::WaveFormat& Wanted) {
  Source.CheckComplete();
  auto suggestion = wave::WaveFormat::CreateDefault();
  suggestion->Assign(&Wanted);
  const std::uint32_t flags = SuggestFlags(*suggestion);
  if (flags == 0) return nullptr;
  suggestion->ReserveMax();
  if (acmFormatSuggest(Source.Data(), suggestion->Data(), static_cast<std::uint32_t>(suggestion->Capacity()), flags) !=
      MMSYSERR_NOERROR)
    return nullptr;
  suggestion->MarkLoaded();
  return suggestion;
}

std::unique_ptr<wave::WaveFormatList> FormatServices::ConversionPath(wave::WaveFormat& Source,
                                                                     const wave::WaveFormat& Target) {
  auto path = std::make_unique<wave::WaveFormatList>();
  Source.CheckComplete();
  wave::WaveFormat* current = &Source;
  while (!Target.Matches(*current)) {
    if (path->Count() >= MaxPathSteps) return nullptr;
    auto next = NextStep(*current, Target);
    // A step that changes no basic field brings the audio no nearer.
    if (!next || SameBasicFields(*next, *current)) return nullptr;
    current = next.get();
    path->Add(std::move(next));
  }
  return path;
}

}  // namespace ondrix::convert
