// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One open codec conversion: its buffer sizing, header preparation and the
// conversion calls. The object owns the handle; Close (or the destructor, as
// a last resort that cannot report) closes it. Codec refusals are answered
// (Open gives none, PrepareHeader and Convert give false); sizing and closing
// failures and misuse raise LibraryError with an empty message. One thread at a
// time.

#include <cstdint>
#include <memory>
#include <vector>

#include "codecs/ACM.h"
#include "convert/CodecOptions.h"
#include "convert/CodecStreamHeader.h"

namespace ondrix::wave {
class WaveFormat;
}  // namespace ondrix::wave

namespace ondrix::convert {

class CodecStream {
 public:
  explicit CodecStream(HACMSTREAM Handle);
  ~CodecStream();
  CodecStream(const CodecStream&) = delete;
  CodecStream& operator=(const CodecStream&) = delete;

  // A conversion from exactly Source to exactly Destination (both complete),
  // or none when no codec converts between them.
  static std::unique_ptr<CodecStream> Open(wave::WaveFormat& Source, wave::WaveFormat& Destination,
                                           CodecOptions Options);

  // Closes the handle; raises when the codec refuses. Later calls do nothing.
  void Close();

  // The codec's figures: destination bytes from SourceBytes source bytes, and
  // source bytes filling DestinationBytes destination bytes.
  std::int64_t DestinationSizeFor(std::int64_t SourceBytes);
  std::int64_t SourceSizeFor(std::int64_t DestinationBytes);

  // The two buffer sizes for this conversion: at most 8192 bytes each unless
  // two blocks of their format need more, and, as far as the codec's figures
  // go, a full source buffer converts into the destination buffer.
  std::int64_t SourceBufferSize(wave::WaveFormat& Source, wave::WaveFormat& Destination);
  std::int64_t DestinationBufferSize(wave::WaveFormat& Source, wave::WaveFormat& Destination);

  // False when already prepared (or unprepared) or when the codec refuses.
  bool PrepareHeader(CodecStreamHeader& Header);
  bool UnprepareHeader(CodecStreamHeader& Header);

  // Converts the header's valid source bytes in whole blocks; when that uses
  // and produces nothing, once more without the whole-block flag so that the
  // codec takes a final partial block. Output without input (what the codec
  // held back from an earlier call) is a valid result. Raises when the
  // header is unprepared or holds no source byte.
  bool Convert(CodecStreamHeader& Header);
  // The end of the audio: the codec takes every valid source byte (possibly
  // none) and gives out what it held back, as far as the destination holds.
  // Call again until it produces nothing. Raises when unprepared.
  bool ConvertEnd(CodecStreamHeader& Header);

  // What the codec states of the whole encoding after the end (an MPEG
  // Layer-3 encoder's tag for the header frame); empty when it states
  // nothing or the stream is closed.
  std::vector<std::uint8_t> EncodingTag() const;

 private:
  struct CodecBufferSizes {
    std::int64_t Source;
    std::int64_t Destination;
  };
  CodecBufferSizes BufferSizes(wave::WaveFormat& Source, wave::WaveFormat& Destination);
  std::int64_t StreamSize(std::int64_t Bytes, std::uint32_t Flags);

  HACMSTREAM fHandle;
};

}  // namespace ondrix::convert
