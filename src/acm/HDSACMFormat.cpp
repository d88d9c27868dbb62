/*
 * Finds complete formats the compression manager can convert to, and chains them into a path from
 * a source to a wanted format. The path grows one step at a time: each step asks the manager for a
 * suggestion, first towards the target itself and then towards PCM, and its result is the source
 * of the next. Null means that no suggestion or path was found.
 */
#include "acm/HDSACMFormat.h"

#include "codecs/ACM.h"
#include "wave/TDSWaveFormat.h"
#include "wave/TDSWaveFormatList.h"

namespace {

// The suggestion flags of the basic fields and the byte rate a format sets:
// the field bits shifted to the codecs' flag positions.
std::uint32_t SuggestFlags(const TDSWaveFormat& Wanted)
{
    static_assert(FieldBit(wfAvgBytesPerSec) << 16 == ACM_FORMATSUGGESTF_NAVGBYTESPERSEC);
    static_assert(FieldBit(wfTag) << 16 == ACM_FORMATSUGGESTF_WFORMATTAG);
    static_assert(FieldBit(wfChannels) << 16 == ACM_FORMATSUGGESTF_NCHANNELS);
    static_assert(FieldBit(wfSamplesPerSec) << 16 == ACM_FORMATSUGGESTF_NSAMPLESPERSEC);
    static_assert(FieldBit(wfBitsPerSample) << 16 == ACM_FORMATSUGGESTF_WBITSPERSAMPLE);
    // With only tag and channels known, the bits 0x3 become 0x30000. The asserts above keep this
    // shift valid.
    const std::uint32_t basic = (Wanted.Known() & wfBasicFields) << 16;
    // A byte rate alone is no request: without a basic field the result is 0, and Suggest gives
    // up.
    if (basic == 0)
        return 0;
    return basic | ((Wanted.Known() & FieldBit(wfAvgBytesPerSec)) << 16);
}

// Equal in all four basic fields (both formats complete).
bool SameBasicFields(const TDSWaveFormat& A, const TDSWaveFormat& B)
{
    return A.FormatTag() == B.FormatTag() && A.Channels() == B.Channels() &&
           A.SamplesPerSec() == B.SamplesPerSec() && A.BitsPerSample() == B.BitsPerSample();
}

// One step of a path from Current towards Target, or none.
std::unique_ptr<TDSWaveFormat> NextStep(TDSWaveFormat& Current, const TDSWaveFormat& Target)
{
    if (auto direct = HDSACMFormat::Suggest(Current, Target))
        return direct;

    // Second choice: 16-bit PCM with the target's channels and rate, from which a later step may
    // reach the target.
    auto pcm16 = TDSWaveFormat::CreateDefault();
    pcm16->Assign(&Target);
    pcm16->SetFormatTag(WAVE_FORMAT_PCM);
    pcm16->SetBitsPerSample(16);
    if (auto viaPcm16 = HDSACMFormat::Suggest(Current, *pcm16))
        return viaPcm16;

    // Only a compressed source gets the last try, decoding to whatever PCM the manager offers.
    if (Current.FormatTag() == WAVE_FORMAT_PCM)
        return nullptr;
    auto anyPcm = TDSWaveFormat::CreateDefault();
    anyPcm->SetFormatTag(WAVE_FORMAT_PCM);
    return HDSACMFormat::Suggest(Current, *anyPcm);
}

}  // namespace

std::unique_ptr<TDSWaveFormat> HDSACMFormat::Suggest(TDSWaveFormat& Source, const TDSWaveFormat& Wanted)
{
    Source.CheckComplete();
    auto suggestion = TDSWaveFormat::CreateDefault();
    suggestion->Assign(&Wanted);
    const std::uint32_t flags = SuggestFlags(*suggestion);
    if (flags == 0)
        return nullptr;
    // The manager writes a whole format into this buffer, extra bytes included, so the room must
    // exist before the call.
    suggestion->ReserveMax();
    if (acmFormatSuggest(Source.Data(), suggestion->Data(), static_cast<std::uint32_t>(suggestion->Capacity()),
                         flags) != MMSYSERR_NOERROR)
        return nullptr;
    suggestion->MarkLoaded();
    return suggestion;
}

std::unique_ptr<TDSWaveFormatList> HDSACMFormat::ConversionPath(TDSWaveFormat& Source, const TDSWaveFormat& Target)
{
    auto path = std::make_unique<TDSWaveFormatList>();
    Source.CheckComplete();
    TDSWaveFormat* current = &Source;
    // A source that already matches gives an empty path, not null.
    while (!Target.Matches(*current)) {
        // Bounds the search, which could otherwise circle between formats.
        if (path->Count() >= MaxPathSteps)
            return nullptr;
        auto next = NextStep(*current, Target);
        // A step that changes no basic field brings the audio no nearer.
        if (!next || SameBasicFields(*next, *current))
            return nullptr;
        // Taken before the move below, which leaves next empty.
        current = next.get();
        path->Add(std::move(next));
    }
    return path;
}
