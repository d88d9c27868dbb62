// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/CodecStream.h"

#include <limits>

#include "stream/LibraryError.h"
#include "wave/WaveFormat.h"

namespace ondrix::convert {

namespace {

// Drives one conversion through the ACM calls on fHandle. The order is Open, the two buffer sizes,
// PrepareHeader, the Convert calls, ConvertEnd until it produces nothing, UnprepareHeader and
// Close. PrepareHeader saves the header's full lengths and UnprepareHeader puts them back, because
// the source length changes between conversions.
constexpr std::int64_t PreferredBufferSize = 8192;

}  // namespace

CodecStream::CodecStream(HACMSTREAM Handle) : fHandle(Handle) {}

CodecStream::~CodecStream() {
  if (fHandle) acmStreamClose(fHandle, 0);
}

std::unique_ptr<CodecStream> CodecStream::Open(wave::WaveFormat& Source, wave::WaveFormat& Destination,
                                               CodecOptions Options) {
  HACMSTREAM handle = nullptr;
  std::uint32_t flags = Options.NonRealTime ? ACM_STREAMOPENF_NONREALTIME : 0;
  // Quality 0 is a real setting, so only a negative value leaves the flag out.
  if (Options.VbrQuality >= 0) flags |= ACM_STREAMOPENF_VBRQUALITY(Options.VbrQuality);
  if (acmStreamOpen(&handle, Source.Data(), Destination.Data(), flags) != MMSYSERR_NOERROR) return nullptr;
  return std::make_unique<CodecStream>(handle);
}

std::vector<std::uint8_t> CodecStream::EncodingTag() const { return acmStreamEncodingTag(fHandle); }

void CodecStream::Close() {
  if (!fHandle) return;
  const MMRESULT result = acmStreamClose(fHandle, 0);
  // Cleared before the check, so that after a refusal neither another Close nor the destructor
  // closes the handle again.
  fHandle = nullptr;
  stream::CheckOrRaise(result == MMSYSERR_NOERROR);
}

std::int64_t CodecStream::StreamSize(std::int64_t Bytes, std::uint32_t Flags) {
  // ACM counts bytes in 32 bits; a larger count raises here instead of being cut by the cast
  // below.
  stream::CheckOrRaise(fHandle != nullptr && Bytes >= 0 && Bytes <= std::numeric_limits<std::uint32_t>::max());
  std::uint32_t output = 0;
  stream::CheckOrRaise(acmStreamSize(fHandle, static_cast<std::uint32_t>(Bytes), &output, Flags) == MMSYSERR_NOERROR);
  return output;
}

std::int64_t CodecStream::DestinationSizeFor(std::int64_t SourceBytes) {
  return StreamSize(SourceBytes, ACM_STREAMSIZEF_SOURCE);
}

std::int64_t CodecStream::SourceSizeFor(std::int64_t DestinationBytes) {
  return StreamSize(DestinationBytes, ACM_STREAMSIZEF_DESTINATION);
}

CodecStream::CodecBufferSizes CodecStream::BufferSizes(wave::WaveFormat& Source, wave::WaveFormat& Destination) {
  const std::int64_t twoSourceBlocks = 2 * std::int64_t(Source.BlockAlign());
  const std::int64_t twoDestinationBlocks = 2 * std::int64_t(Destination.BlockAlign());
  CodecBufferSizes sizes{PreferredBufferSize, DestinationSizeFor(PreferredBufferSize)};
  // A conversion that expands its input is sized from the destination instead. If 8192 source
  // bytes would give 90000, the destination is held at 8192 and the source becomes what fills it,
  // say 740 bytes.
  if (sizes.Destination > PreferredBufferSize) {
    sizes.Destination = PreferredBufferSize;
    sizes.Source = SourceSizeFor(sizes.Destination);
  }
  // With source blocks of 417 bytes, those 740 are below the minimum of 834, so the source grows
  // to 834 and the destination is worked out again, which may take it past 8192.
  if (sizes.Source < twoSourceBlocks) {
    sizes.Source = twoSourceBlocks;
    sizes.Destination = DestinationSizeFor(sizes.Source);
  }
  if (sizes.Destination < twoDestinationBlocks) {
    sizes.Destination = twoDestinationBlocks;
    sizes.Source = SourceSizeFor(sizes.Destination);
    // The codec's figure may fall below two source blocks once more, so the minimum is applied
    // again, this time leaving the destination as it is.
    if (sizes.Source < twoSourceBlocks) sizes.Source = twoSourceBlocks;
  }
  return sizes;
}

std::int64_t CodecStream::SourceBufferSize(wave::WaveFormat& Source, wave::WaveFormat& Destination) {
  return BufferSizes(Source, Destination).Source;
}

std::int64_t CodecStream::DestinationBufferSize(wave::WaveFormat& Source, wave::WaveFormat& Destination) {
  return BufferSizes(Source, Destination).Destination;
}

bool CodecStream::PrepareHeader(CodecStreamHeader& Header) {
  if (Header.IsPrepared()) return false;
  if (acmStreamPrepareHeader(fHandle, &Header.Record(), 0) != MMSYSERR_NOERROR) return false;
  // Only a prepared header can save its lengths, so this follows the codec's success.
  Header.SaveLengths();
  return true;
}

bool CodecStream::UnprepareHeader(CodecStreamHeader& Header) {
  if (!Header.IsPrepared()) return false;
  // ACM expects the lengths the header was prepared with, while the last conversion may have left
  // a shorter source length.
  Header.RestoreLengths();
  return acmStreamUnprepareHeader(fHandle, &Header.Record(), 0) == MMSYSERR_NOERROR;
}

bool CodecStream::Convert(CodecStreamHeader& Header) {
  stream::CheckOrRaise(Header.IsPrepared() && Header.SourceLength() != 0);
  if (acmStreamConvert(fHandle, &Header.Record(), ACM_STREAMCONVERTF_BLOCKALIGN) != MMSYSERR_NOERROR) return false;
  // Output without input is what the codec held back from an earlier call;
  // the partial block waits for the next pass.
  if (Header.SourceUsed() != 0 || Header.DestinationUsed() != 0) return true;
  return acmStreamConvert(fHandle, &Header.Record(), 0) == MMSYSERR_NOERROR;
}

bool CodecStream::ConvertEnd(CodecStreamHeader& Header) {
  stream::CheckOrRaise(Header.IsPrepared());
  return acmStreamConvert(fHandle, &Header.Record(), ACM_STREAMCONVERTF_END) == MMSYSERR_NOERROR;
}

}  // namespace ondrix::convert
