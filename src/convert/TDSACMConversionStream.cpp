/*
 * Runs audio through one codec in passes that share two buffers and a single header prepared over
 * both. Bytes gather in the source buffer, a pass converts them into the destination buffer, and
 * that buffer must be emptied before the next pass. Read drains it to the caller and calls Produce
 * for more; Write fills the source buffer and flushes when it is full. Both directions end with
 * EndPass, repeated until the codec is drained: through Produce once the inner stream ends, or
 * through Finish.
 */
#include "convert/TDSACMConversionStream.h"

#include <algorithm>

#include "convert/HDSACMFormat.h"
#include "stream/EDSError.h"
#include "stream/HDSMemory.h"
#include "wave/TDSWaveFormat.h"
#include "wave/TDSWaveStreamFormat.h"

namespace ondrix::convert {

// Defaulted here because destroying the unique_ptr members needs complete types, and the header
// only forward declares the wave format.
TDSACMConversionParts::TDSACMConversionParts() = default;
TDSACMConversionParts::~TDSACMConversionParts() = default;
TDSACMConversionParts::TDSACMConversionParts(TDSACMConversionParts&&) noexcept = default;
TDSACMConversionParts& TDSACMConversionParts::operator=(TDSACMConversionParts&&) noexcept = default;

namespace {

// The complete format of the bytes an inner stream carries.
wave::TDSWaveFormat& InnerFormat(stream::TDSStream& Inner)
{
    // The cast gives null both for a missing format and for one of another kind, so one check
    // covers both.
    auto* format = dynamic_cast<wave::TDSWaveStreamFormat*>(Inner.GetFormat());
    stream::DSCheck(format != nullptr);
    format->Format().CheckComplete();
    return format->Format();
}

void CheckBlock(const stream::TDSMemBlock& Block)
{
    // A length of zero passes, but the address must be set even then.
    stream::DSCheck(Block.Data() != nullptr && Block.Length >= 0);
}

// Opens the conversion from Source to Destination in Parts and gives it its
// buffers and a prepared header. False when the codec refuses.
bool OpenConversion(TDSACMConversionParts& Parts, wave::TDSWaveFormat& Source, wave::TDSWaveFormat& Destination,
                    TDSACMStreamOptions Options)
{
    Parts.fACMStream = TDSACMStream::Open(Source, Destination, Options);
    if (!Parts.fACMStream)
        return false;
    // The buffer sizes come from the opened codec stream, so they can only be asked for after Open
    // has succeeded.
    Parts.fSourceBuffer =
        std::make_unique<TDSACMStreamSourceBuffer>(Parts.fACMStream->SourceBufferSize(Source, Destination));
    Parts.fDestinationBuffer =
        std::make_unique<TDSACMStreamDestinationBuffer>(Parts.fACMStream->DestinationBufferSize(Source, Destination));
    Parts.fHeader = std::make_unique<TDSACMStreamHeader>();
    // The header covers both buffers whole and is prepared once; later passes change only its
    // source length.
    Parts.fHeader->SetSource(Parts.fSourceBuffer->Whole());
    Parts.fHeader->SetDestination(Parts.fDestinationBuffer->Whole());
    return Parts.fACMStream->PrepareHeader(*Parts.fHeader);
}

// Builds the stream from finished parts, or frees them.
std::unique_ptr<TDSACMConversionStream> Construct(TDSACMConversionParts& Parts, bool Opened)
{
    // The parts may be only partly filled here, which FreeParts allows for by testing each one it
    // has to call.
    if (!Opened) {
        TDSACMConversionStream::FreeParts(Parts);
        return nullptr;
    }
    return std::make_unique<TDSACMConversionStream>(std::move(Parts));
}

}  // namespace

TDSACMConversionStream::TDSACMConversionStream(TDSACMConversionParts Parts) : fParts(std::move(Parts))
{
    // A constructor that throws gets no destructor call, so the header and codec must be released
    // here before the error is passed on.
    try {
        stream::DSCheck(fParts.fInner && fParts.fFormat && fParts.fACMStream && fParts.fSourceBuffer &&
                fParts.fDestinationBuffer && fParts.fHeader && fParts.fHeader->IsPrepared());
        fStreamFormat = wave::TDSWaveStreamFormat::CreateFromFormat(fParts.fFormat.get());
    } catch (...) {
        try {
            FreeParts(fParts);
        } catch (const stream::EDSError&) {
            // The first error says more than the failed clean-up.
        }
        throw;
    }
}

TDSACMConversionStream::~TDSACMConversionStream()
{
    try {
        // This may still write to the inner stream, which is why that stream must be alive here.
        // It does nothing for a reading stream or one already finished.
        Finish();
    } catch (...) {
        // A destructor cannot report; Finish is the way to learn the outcome.
    }
    // The stream format was made from fFormat, so it goes before FreeParts frees that.
    fStreamFormat.reset();
    try {
        FreeParts(fParts);
    } catch (...) {
        // Every part is freed before FreeParts raises.
    }
}

std::unique_ptr<TDSACMConversionStream> TDSACMConversionStream::CreateReader(stream::TDSStream& Inner,
                                                                            const wave::TDSWaveFormat& StepFormat,
                                                                            TDSACMStreamOptions Options)
{
    TDSACMConversionParts parts;
    parts.fWriting = false;
    parts.fFormat = wave::TDSWaveFormat::CreateDefault();
    wave::TDSWaveFormat& innerFormat = InnerFormat(Inner);
    std::unique_ptr<wave::TDSWaveFormat> suggestion = HDSACMFormat::Suggest(innerFormat, StepFormat);
    if (!suggestion)
        return Construct(parts, false);
    parts.fInner = &Inner;
    parts.fFormat->Assign(suggestion.get());
    // Reading converts from the inner format to the stream's own; CreateWriter passes the two the
    // other way round.
    const bool opened = OpenConversion(parts, innerFormat, *parts.fFormat, Options);
    return Construct(parts, opened);
}

std::unique_ptr<TDSACMConversionStream> TDSACMConversionStream::CreateWriter(const wave::TDSWaveFormat& Format,
                                                                            stream::TDSStream& Inner,
                                                                            TDSACMStreamOptions Options)
{
    TDSACMConversionParts parts;
    parts.fWriting = true;
    parts.fFormat = wave::TDSWaveFormat::CreateDefault();
    parts.fFormat->Assign(&Format);
    // The check comes before the codec is opened, so an incomplete format raises without anything
    // to release.
    parts.fFormat->CheckComplete();
    parts.fInner = &Inner;
    const bool opened = OpenConversion(parts, *parts.fFormat, InnerFormat(Inner), Options);
    return Construct(parts, opened);
}

void TDSACMConversionStream::FreeParts(TDSACMConversionParts& Parts)
{
    // Refusals are only noted along the way and raised at the end, so that one failing step does
    // not keep the later parts from being freed.
    bool released = true;
    // ACM wants a header unprepared while its buffers still exist and its stream is still open, so
    // this precedes the resets and Close.
    if (Parts.fACMStream && Parts.fHeader && Parts.fHeader->IsPrepared())
        released = Parts.fACMStream->UnprepareHeader(*Parts.fHeader);
    Parts.fSourceBuffer.reset();
    Parts.fDestinationBuffer.reset();
    Parts.fHeader.reset();
    if (Parts.fACMStream) {
        try {
            Parts.fACMStream->Close();
        } catch (const stream::EDSError&) {
            released = false;
        }
        Parts.fACMStream.reset();
    }
    Parts.fFormat.reset();
    stream::DSCheck(released);
}

stream::TDSFormat* TDSACMConversionStream::GetFormat()
{
    return fStreamFormat.get();
}

void TDSACMConversionStream::TakeResult()
{
    TDSACMStreamHeader& header = *fParts.fHeader;
    const std::int64_t used = header.SourceUsed();
    const std::int64_t produced = header.DestinationUsed();
    // The counts are checked before either buffer moves. With 4096 bytes held and 4000 used, the
    // remaining 96 stay for the next pass.
    stream::DSCheck(used <= fParts.fSourceBuffer->Data().Length && produced <= fParts.fDestinationBuffer->Whole().Length);
    if (used > 0)
        fParts.fSourceBuffer->Drain(used);
    fParts.fDestinationBuffer->Fill(produced);
}

bool TDSACMConversionStream::ConvertPass()
{
    // The codec writes from the start of the destination buffer: it must be empty.
    stream::DSCheck(!stream::RangeNotEmpty(fParts.fDestinationBuffer->Data()));
    TDSACMStreamHeader& header = *fParts.fHeader;
    header.SetSourceLength(fParts.fSourceBuffer->Data().Length);
    if (!fParts.fACMStream->Convert(header))
        return false;
    // A codec that neither uses nor produces anything would stall the stream.
    stream::DSCheck(header.SourceUsed() > 0 || header.DestinationUsed() > 0);
    TakeResult();
    return true;
}

bool TDSACMConversionStream::EndPass()
{
    stream::DSCheck(!stream::RangeNotEmpty(fParts.fDestinationBuffer->Data()));
    TDSACMStreamHeader& header = *fParts.fHeader;
    const std::int64_t held = fParts.fSourceBuffer->Data().Length;
    // The length may be 0 here: the codec can still hold output from earlier passes.
    header.SetSourceLength(held);
    if (!fParts.fACMStream->ConvertEnd(header))
        return false;
    const std::int64_t used = header.SourceUsed();
    const std::int64_t produced = header.DestinationUsed();
    // With no source bytes held, a pass that does nothing is the normal sign of the end; with
    // bytes held it would repeat forever.
    stream::DSCheck(used > 0 || produced > 0 || held == 0);
    TakeResult();
    // A pass that produced bytes never counts as the last. If 100 held bytes yield 400, another
    // pass must yield nothing before the codec counts as drained.
    if (produced == 0 && !stream::RangeNotEmpty(fParts.fSourceBuffer->Data()))
        fCodecDrained = true;
    return true;
}

bool TDSACMConversionStream::Produce()
{
    TDSACMStreamSourceBuffer& source = *fParts.fSourceBuffer;
    // When this returns true with the destination still empty, the codec is drained; Read relies
    // on that to recognise the end.
    while (!stream::RangeNotEmpty(fParts.fDestinationBuffer->Data()) && !fCodecDrained) {
        if (fInnerEnded) {
            if (!EndPass())
                return false;
            continue;
        }
        const stream::TDSMemBlock space = source.FreeSpace();
        // A full source buffer skips the read and goes straight to conversion, which makes room
        // again.
        if (stream::RangeNotEmpty(space)) {
            const std::int64_t n = fParts.fInner->Read(space);
            if (n < 0)
                return false;
            if (n == 0) {
                // The flag stays set, so the inner stream is not read again after its end; the
                // next round goes to EndPass.
                fInnerEnded = true;
                continue;
            }
            source.Fill(n);
        }
        // A pass may use bytes without producing any (a decoder filling its
        // frame): the loop reads on rather than reporting an early end.
        if (!ConvertPass())
            return false;
    }
    return true;
}

std::int64_t TDSACMConversionStream::Read(const stream::TDSMemBlock& Block)
{
    stream::DSCheck(!fParts.fWriting);
    CheckBlock(Block);
    TDSACMStreamDestinationBuffer& destination = *fParts.fDestinationBuffer;
    std::int64_t total = 0;
    while (total < Block.Length) {
        // Left-over bytes are served first. For a block of 1000 with 300 left over, 300 are
        // copied, Produce refills, and if it gives 4000, 700 are taken and 3300 wait for the next
        // call.
        if (!stream::RangeNotEmpty(destination.Data()) && !Produce())
            return -1;
        const stream::TDSMemBlock valid = destination.Data();
        if (!stream::RangeNotEmpty(valid))
            break;
        const std::int64_t k = std::min(valid.Length, Block.Length - total);
        stream::HDSMemory::Copy(valid.Data(), Block.Data() + total, k);
        destination.Drain(k);
        total += k;
    }
    return total;
}

bool TDSACMConversionStream::PushDestination()
{
    const stream::TDSMemBlock valid = fParts.fDestinationBuffer->Data();
    if (!stream::RangeNotEmpty(valid))
        return true;
    // A short write counts as failure, and the buffer is drained only once the inner stream has
    // taken everything.
    if (fParts.fInner->Write(valid) != valid.Length)
        return false;
    fParts.fDestinationBuffer->Drain(valid.Length);
    return true;
}

bool TDSACMConversionStream::FlushPass()
{
    return ConvertPass() && PushDestination();
}

std::int64_t TDSACMConversionStream::Write(const stream::TDSMemBlock& Block)
{
    stream::DSCheck(fParts.fWriting);
    CheckBlock(Block);
    if (fFailed || fFinished)
        return -1;
    TDSACMStreamSourceBuffer& source = *fParts.fSourceBuffer;
    std::int64_t total = 0;
    while (total < Block.Length) {
        stream::TDSMemBlock space = source.FreeSpace();
        // Conversion waits until a byte finds no room, so a write that exactly fills the buffer
        // leaves it for the next Write or for Finish.
        if (!stream::RangeNotEmpty(space)) {
            if (!FlushPass()) {
                fFailed = true;
                return -1;
            }
            space = source.FreeSpace();
        }
        // If the pass freed no room because the codec only produced output, k is 0 and the next
        // round flushes again.
        const std::int64_t k = std::min(space.Length, Block.Length - total);
        stream::HDSMemory::Copy(Block.Data() + total, space.Data(), k);
        source.Fill(k);
        total += k;
        // Counted piece by piece, so bytes taken before a failure stay counted although Write then
        // returns -1.
        fBytesTaken += k;
    }
    return total;
}

bool TDSACMConversionStream::Finish()
{
    if (!fParts.fWriting)
        return true;
    if (fFinished)
        return !fFailed;
    // Set before the work, so a second call, including the destructor's, reports the outcome
    // instead of starting again.
    fFinished = true;
    try {
        // An earlier failed write skips the loop, and nothing more is pushed after it.
        while (!fFailed && !fCodecDrained) {
            if (!EndPass() || !PushDestination())
                fFailed = true;
        }
    } catch (...) {
        // Recorded so that a later call returns false rather than reporting success.
        fFailed = true;
        throw;
    }
    return !fFailed;
}

}  // namespace ondrix::convert
