// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/ConversionStream.h"

#include <algorithm>

#include "convert/FormatServices.h"
#include "stream/LibraryError.h"
#include "stream/Memory.h"
#include "wave/WaveFormat.h"
#include "wave/WaveStreamFormat.h"

namespace ondrix::convert {

// Converts audio through one codec between the caller and an inner stream, in one direction per
// object. Read takes from the destination buffer and calls Produce when it is empty; Produce fills
// the source buffer from the inner stream and runs ConvertPass. Write fills the source buffer, and
// FlushPass converts it and pushes the result to the inner stream. At the end of the audio both
// directions run EndPass until fCodecDrained is set. Either pass needs an empty destination
// buffer, and TakeResult carries the codec's counts from the header into the two buffers.
ConversionParts::ConversionParts() = default;
ConversionParts::~ConversionParts() = default;
ConversionParts::ConversionParts(ConversionParts&&) noexcept = default;
ConversionParts& ConversionParts::operator=(ConversionParts&&) noexcept = default;

namespace {

// The complete format of the bytes an inner stream carries.
wave::WaveFormat& InnerFormat(stream::Stream& Inner) {
  // A missing format and one of another kind both give null here, and so both raise.
  auto* format = dynamic_cast<wave::WaveStreamFormat*>(Inner.GetFormat());
  stream::CheckOrRaise(format != nullptr);
  format->Format().CheckComplete();
  return format->Format();
}

void CheckBlock(const stream::MemoryBlock& Block) {
  stream::CheckOrRaise(Block.Data() != nullptr && Block.Length >= 0);
}

// Opens the conversion from Source to Destination in Parts and gives it its
// buffers and a prepared header. False when the codec refuses.
bool OpenConversion(ConversionParts& Parts, wave::WaveFormat& Source, wave::WaveFormat& Destination,
                    CodecOptions Options) {
  Parts.fACMStream = CodecStream::Open(Source, Destination, Options);
  if (!Parts.fACMStream) return false;
  Parts.fSourceBuffer = std::make_unique<CodecSourceBuffer>(Parts.fACMStream->SourceBufferSize(Source, Destination));
  Parts.fDestinationBuffer =
      std::make_unique<CodecDestinationBuffer>(Parts.fACMStream->DestinationBufferSize(Source, Destination));
  Parts.fHeader = std::make_unique<CodecStreamHeader>();
  // The header gets both whole blocks once, as they cannot be set after preparing. Later passes
  // change only the source length, which works because valid source bytes start at the front of
  // their block.
  Parts.fHeader->SetSource(Parts.fSourceBuffer->Whole());
  Parts.fHeader->SetDestination(Parts.fDestinationBuffer->Whole());
  return Parts.fACMStream->PrepareHeader(*Parts.fHeader);
}

// Builds the stream from finished parts, or frees them.
std::unique_ptr<ConversionStream> Construct(ConversionParts& Parts, bool Opened) {
  if (!Opened) {
    ConversionStream::FreeParts(Parts);
    return nullptr;
  }
  return std::make_unique<ConversionStream>(std::move(Parts));
}

}  // namespace

ConversionStream::ConversionStream(ConversionParts Parts) : fParts(std::move(Parts)) {
  // A constructor that throws gets no destructor call, so the header has to be unprepared and the
  // codec closed here before the error goes on.
  try {
    stream::CheckOrRaise(fParts.fInner && fParts.fFormat && fParts.fACMStream && fParts.fSourceBuffer &&
                         fParts.fDestinationBuffer && fParts.fHeader && fParts.fHeader->IsPrepared());
    fStreamFormat = wave::WaveStreamFormat::CreateFromFormat(fParts.fFormat.get());
  } catch (...) {
    try {
      FreeParts(fParts);
    } catch (const stream::LibraryError&) {
      // The first error says more than the failed clean-up.
    }
    throw;
  }
}

ConversionStream::~ConversionStream() {
  try {
    // For a writer not yet finished this still converts and pushes what is held, so the inner
    // stream must be alive at this point.
    Finish();
  } catch (...) {
    // A destructor cannot report; Finish is the way to learn the outcome.
  }
  fStreamFormat.reset();
  try {
    FreeParts(fParts);
  } catch (...) {
    // Every part is freed before FreeParts raises.
  }
}

std::unique_ptr<ConversionStream> ConversionStream::CreateReader(stream::Stream& Inner,
                                                                 const wave::WaveFormat& StepFormat,
                                                                 CodecOptions Options) {
  ConversionParts parts;
  parts.fWriting = false;
  parts.fFormat = wave::WaveFormat::CreateDefault();
  wave::WaveFormat& innerFormat = InnerFormat(Inner);
  std::unique_ptr<wave::WaveFormat> suggestion = FormatServices::Suggest(innerFormat, StepFormat);
  if (!suggestion) return Construct(parts, false);
  parts.fInner = &Inner;
  // The suggested format, not StepFormat itself, is what the codec is opened with and what
  // GetFormat reports.
  parts.fFormat->Assign(suggestion.get());
  const bool opened = OpenConversion(parts, innerFormat, *parts.fFormat, Options);
  return Construct(parts, opened);
}

std::unique_ptr<ConversionStream> ConversionStream::CreateWriter(const wave::WaveFormat& Format, stream::Stream& Inner,
                                                                 CodecOptions Options) {
  ConversionParts parts;
  parts.fWriting = true;
  parts.fFormat = wave::WaveFormat::CreateDefault();
  parts.fFormat->Assign(&Format);
  parts.fFormat->CheckComplete();
  parts.fInner = &Inner;
  // The roles are the reverse of CreateReader: the caller's format is the codec's source and the
  // inner stream's format its destination.
  const bool opened = OpenConversion(parts, *parts.fFormat, InnerFormat(Inner), Options);
  return Construct(parts, opened);
}

void ConversionStream::FreeParts(ConversionParts& Parts) {
  bool released = true;
  // Unpreparing needs the open codec and comes before the buffers go, since the header points at
  // them. A refusal is only noted, so that the remaining parts are still freed before the raise at
  // the end. The inner stream is borrowed and left alone.
  if (Parts.fACMStream && Parts.fHeader && Parts.fHeader->IsPrepared())
    released = Parts.fACMStream->UnprepareHeader(*Parts.fHeader);
  Parts.fSourceBuffer.reset();
  Parts.fDestinationBuffer.reset();
  Parts.fHeader.reset();
  if (Parts.fACMStream) {
    try {
      Parts.fACMStream->Close();
    } catch (const stream::LibraryError&) {
      released = false;
    }
    Parts.fACMStream.reset();
  }
  Parts.fFormat.reset();
  stream::CheckOrRaise(released);
}

stream::StreamFormat* ConversionStream::GetFormat() { return fStreamFormat.get(); }

void ConversionStream::TakeResult() {
  CodecStreamHeader& header = *fParts.fHeader;
  const std::int64_t used = header.SourceUsed();
  const std::int64_t produced = header.DestinationUsed();
  stream::CheckOrRaise(used <= fParts.fSourceBuffer->Data().Length &&
                       produced <= fParts.fDestinationBuffer->Whole().Length);
  // Using no input is a valid result when the codec gives out held-back bytes, but the source's
  // Drain raises on 0. The destination's Fill ignores 0 and needs no such test.
  if (used > 0) fParts.fSourceBuffer->Drain(used);
  fParts.fDestinationBuffer->Fill(produced);
}

bool ConversionStream::ConvertPass() {
  // The codec writes from the start of the destination buffer: it must be empty.
  stream::CheckOrRaise(!stream::RangeNotEmpty(fParts.fDestinationBuffer->Data()));
  CodecStreamHeader& header = *fParts.fHeader;
  header.SetSourceLength(fParts.fSourceBuffer->Data().Length);
  if (!fParts.fACMStream->Convert(header)) return false;
  // A codec that neither uses nor produces anything would stall the stream.
  stream::CheckOrRaise(header.SourceUsed() > 0 || header.DestinationUsed() > 0);
  TakeResult();
  return true;
}

bool ConversionStream::EndPass() {
  stream::CheckOrRaise(!stream::RangeNotEmpty(fParts.fDestinationBuffer->Data()));
  CodecStreamHeader& header = *fParts.fHeader;
  const std::int64_t held = fParts.fSourceBuffer->Data().Length;
  header.SetSourceLength(held);
  if (!fParts.fACMStream->ConvertEnd(header)) return false;
  const std::int64_t used = header.SourceUsed();
  const std::int64_t produced = header.DestinationUsed();
  // No progress is accepted only with an empty source, where it means the codec has nothing left.
  // With bytes still held, it would repeat forever.
  stream::CheckOrRaise(used > 0 || produced > 0 || held == 0);
  TakeResult();
  // If end passes produce 1152, 300 and then 0 bytes with the source empty, the third one sets the
  // flag. A pass that produced something may have more behind it.
  if (produced == 0 && !stream::RangeNotEmpty(fParts.fSourceBuffer->Data())) fCodecDrained = true;
  return true;
}

bool ConversionStream::Produce() {
  CodecSourceBuffer& source = *fParts.fSourceBuffer;
  // Leaving the loop with an empty destination means the codec is drained; Read takes that as the
  // end of the stream.
  while (!stream::RangeNotEmpty(fParts.fDestinationBuffer->Data()) && !fCodecDrained) {
    if (fInnerEnded) {
      if (!EndPass()) return false;
      continue;
    }
    const stream::MemoryBlock space = source.FreeSpace();
    if (stream::RangeNotEmpty(space)) {
      const std::int64_t n = fParts.fInner->Read(space);
      if (n < 0) return false;
      if (n == 0) {
        // Remembered, so the inner stream is not read again after its end and the remaining rounds
        // go to EndPass.
        fInnerEnded = true;
        continue;
      }
      source.Fill(n);
    }
    // A pass may use bytes without producing any (a decoder filling its
    // frame): the loop reads on rather than reporting an early end.
    if (!ConvertPass()) return false;
  }
  return true;
}

std::int64_t ConversionStream::Read(const stream::MemoryBlock& Block) {
  stream::CheckOrRaise(!fParts.fWriting);
  CheckBlock(Block);
  CodecDestinationBuffer& destination = *fParts.fDestinationBuffer;
  std::int64_t total = 0;
  while (total < Block.Length) {
    if (!stream::RangeNotEmpty(destination.Data()) && !Produce()) return -1;
    const stream::MemoryBlock valid = destination.Data();
    if (!stream::RangeNotEmpty(valid)) break;
    // For a block of 10000 bytes and passes that produce 4608 each, the copies are 4608, 4608 and
    // 784; the other 3824 bytes stay for the next Read.
    const std::int64_t k = std::min(valid.Length, Block.Length - total);
    stream::Memory::Copy(valid.Data(), Block.Data() + total, k);
    destination.Drain(k);
    total += k;
  }
  return total;
}

bool ConversionStream::PushDestination() {
  const stream::MemoryBlock valid = fParts.fDestinationBuffer->Data();
  if (!stream::RangeNotEmpty(valid)) return true;
  // A short write counts as failure, and the bytes are drained only after the inner stream took
  // them all.
  if (fParts.fInner->Write(valid) != valid.Length) return false;
  fParts.fDestinationBuffer->Drain(valid.Length);
  return true;
}

bool ConversionStream::FlushPass() { return ConvertPass() && PushDestination(); }

std::int64_t ConversionStream::Write(const stream::MemoryBlock& Block) {
  stream::CheckOrRaise(fParts.fWriting);
  CheckBlock(Block);
  if (fFailed || fFinished) return -1;
  CodecSourceBuffer& source = *fParts.fSourceBuffer;
  std::int64_t total = 0;
  while (total < Block.Length) {
    stream::MemoryBlock space = source.FreeSpace();
    // A full buffer is converted only when more bytes arrive. Writing 10000 bytes into an empty
    // 8192-byte buffer copies 8192, converts, and, if the codec used them all, leaves 1808 waiting
    // for a later Write or Finish.
    if (!stream::RangeNotEmpty(space)) {
      if (!FlushPass()) {
        // The failure sticks: later writes give -1, and Finish skips its loop and returns false.
        fFailed = true;
        return -1;
      }
      space = source.FreeSpace();
    }
    const std::int64_t k = std::min(space.Length, Block.Length - total);
    stream::Memory::Copy(Block.Data() + total, space.Data(), k);
    source.Fill(k);
    total += k;
    // Counts bytes accepted from the caller, including those still waiting in the source buffer.
    fBytesTaken += k;
  }
  return total;
}

bool ConversionStream::Finish() {
  if (!fParts.fWriting) return true;
  if (fFinished) return !fFailed;
  // Set before the work starts, so that after an exception the destructor's call does not run the
  // codec again and only reports the stored outcome.
  fFinished = true;
  try {
    while (!fFailed && !fCodecDrained) {
      // Each pass's output is pushed before the next pass, which raises on a destination that is
      // not empty.
      if (!EndPass() || !PushDestination()) fFailed = true;
    }
  } catch (...) {
    fFailed = true;
    throw;
  }
  return !fFailed;
}

}  // namespace ondrix::convert
