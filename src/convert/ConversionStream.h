// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A stream that converts audio through one codec conversion while it is used,
// in one direction fixed when it is made:
// - reading: pulls bytes from the inner stream (the link below in a read
//   chain), converts them and hands them to its reader. When the inner stream
//   ends, the bytes still held and everything the codec held back are
//   delivered before Read reports the end.
// - writing: takes the bytes written to it, converts each full source buffer
//   and pushes the result into the inner stream. Finish converts what it
//   still holds, asks the codec for all it held back and pushes that too; the
//   destructor finishes an unfinished stream as a last resort, without a way
//   to report.
// The inner stream is borrowed and must outlive this stream (a chain destroys
// its links from the top down). The makers return a fully built stream or
// none; misuse (wrong direction, a block without an address or with a
// negative length) raises LibraryError, as does a codec that breaks its own
// figures. No lock: one thread at a time (the chain's user, or the copy
// thread of a thread stream above it).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "convert/CodecBuffer.h"
#include "convert/CodecOptions.h"
#include "convert/CodecStream.h"
#include "convert/CodecStreamHeader.h"
#include "stream/Stream.h"

namespace ondrix::wave {
class WaveFormat;
class WaveStreamFormat;
}  // namespace ondrix::wave

namespace ondrix::convert {

// The parts of one conversion stream, filled step by step by the makers.
struct ConversionParts {
  bool fWriting = false;
  stream::Stream* fInner = nullptr;
  // The format of the bytes on this stream's own side: what a reader
  // receives, or what a writer supplies.
  std::unique_ptr<wave::WaveFormat> fFormat;
  // From the inner format to fFormat when reading, the reverse when writing.
  std::unique_ptr<CodecStream> fACMStream;
  std::unique_ptr<CodecSourceBuffer> fSourceBuffer;
  std::unique_ptr<CodecDestinationBuffer> fDestinationBuffer;
  // Prepared over the whole of both buffers for the stream's whole life.
  std::unique_ptr<CodecStreamHeader> fHeader;

  ConversionParts();
  ~ConversionParts();
  ConversionParts(ConversionParts&&) noexcept;
  ConversionParts& operator=(ConversionParts&&) noexcept;
};

class ConversionStream : public stream::Stream {
 public:
  std::string ClassName() const override { return "TDSACMConversionStream"; }
  // Takes the parts, which must be complete with a prepared header.
  explicit ConversionStream(ConversionParts Parts);
  ~ConversionStream() override;

  // A reading stream over Inner whose own format is the codecs' suggestion
  // for StepFormat from Inner's format, or none. Inner's GetFormat must be
  // a WaveStreamFormat with a complete format.
  static std::unique_ptr<ConversionStream> CreateReader(stream::Stream& Inner, const wave::WaveFormat& StepFormat,
                                                        CodecOptions Options);
  // A writing stream that takes audio in Format (complete) and pushes it
  // into Inner in Inner's format, or none.
  static std::unique_ptr<ConversionStream> CreateWriter(const wave::WaveFormat& Format, stream::Stream& Inner,
                                                        CodecOptions Options);

  // Unprepares the header, frees the buffers and closes the codec; raises
  // LibraryError after freeing everything when the codec refuses either.
  static void FreeParts(ConversionParts& Parts);

  // The own-side format with no fact, owned by the stream.
  stream::StreamFormat* GetFormat() override;
  // Delivers converted bytes: fewer than wanted only at the end, after every
  // source byte and every byte the codec held back; -1 when the inner
  // stream or the codec fails.
  std::int64_t Read(const stream::MemoryBlock& Block) override;
  // Takes the whole block; -1 when a conversion fails or the inner stream
  // takes fewer bytes than offered, and from then on.
  std::int64_t Write(const stream::MemoryBlock& Block) override;

  // Writing: pushes every byte still held, converted, and all the codec held
  // back into the inner stream. True when all of it reached the inner
  // stream and no write failed before. Later calls, and Write, then change
  // nothing. Reading: true.
  bool Finish();

  bool IsWriting() const { return fParts.fWriting; }
  // After Finish: what the codec states of the whole encoding (see
  // CodecStream::EncodingTag).
  std::vector<std::uint8_t> EncodingTag() const { return fParts.fACMStream->EncodingTag(); }
  // Writing: the bytes Write has taken so far, in the own-side format.
  std::int64_t BytesTaken() const { return fBytesTaken; }

 private:
  // One conversion of the valid source bytes into the empty destination
  // buffer; false when the codec refuses.
  bool ConvertPass();
  // The same at the end of the audio; sets fCodecDrained once the codec has
  // nothing more.
  bool EndPass();
  // Reading: makes the destination buffer hold bytes unless the audio has
  // ended; false on failure.
  bool Produce();
  // Writing: hands the destination buffer's bytes to the inner stream.
  bool PushDestination();
  bool FlushPass();
  // Checks the codec's counts against the buffers and moves them on.
  void TakeResult();

  ConversionParts fParts;
  std::unique_ptr<wave::WaveStreamFormat> fStreamFormat;
  bool fInnerEnded = false;
  bool fCodecDrained = false;
  bool fFailed = false;
  bool fFinished = false;
  std::int64_t fBytesTaken = 0;
};

}  // namespace ondrix::convert
