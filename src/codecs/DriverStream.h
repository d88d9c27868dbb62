// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One open conversion of a driver. The base class turns acmStreamConvert's
// byte counts and flags into whole source blocks for the codec: it keeps an
// incomplete block until later bytes complete it, and queues the output that
// does not fit in the caller's buffer, handing it out first on the next call.
// Used by one thread at a time.

#include <cstdint>
#include <vector>

#include "codecs/ACM.h"
#include "codecs/ByteQueue.h"

namespace ondrix::codecs {

class DriverStream {
 public:
  explicit DriverStream(uint32_t sourceBlockBytes);
  virtual ~DriverStream() = default;
  DriverStream(const DriverStream&) = delete;
  DriverStream& operator=(const DriverStream&) = delete;

  // flags: ACM_STREAMCONVERTF_*. A BLOCKALIGN call either uses source bytes
  // or gives out nothing, so its output always answers its input.
  MMRESULT convert(const uint8_t* source, uint32_t sourceBytes, uint8_t* destination, uint32_t destinationBytes,
                   uint32_t flags, uint32_t& used, uint32_t& produced);

  // The most destination bytes that sourceBytes source bytes convert into.
  virtual uint64_t destinationBytesFor(uint64_t sourceBytes) const = 0;
  // Source bytes, whole blocks, whose output fits in destinationBytes as far
  // as the codec can tell; 0 when not even one block surely fits.
  virtual uint64_t sourceBytesFor(uint64_t destinationBytes) const = 0;

  uint32_t sourceBlockBytes() const { return fBlock; }

  // What the codec states of the whole encoding once the audio has ended,
  // for a header frame before it (an MPEG Layer-3 encoder's Mp3EncoderTag
  // bytes, codecs/Mp3InfoFrame.h); empty for codecs that state nothing, and
  // before the end.
  virtual std::vector<uint8_t> encodingTag() const { return {}; }

 protected:
  // Converts `blocks` whole source blocks; output goes to `out`.
  virtual bool process(const uint8_t* source, size_t blocks, ByteQueue& out) = 0;
  // The audio ends with `count` bytes short of a block, before finish():
  // by default they hold no whole sample and are dropped.
  virtual bool finishPartial(const uint8_t* bytes, size_t count, ByteQueue& out);
  // The audio ends: everything the codec holds back goes to `out`.
  virtual bool finish(ByteQueue& out) = 0;
  // Back to the state after opening.
  virtual bool restart() = 0;

 private:
  bool feed(const uint8_t* source, size_t blocks);
  bool begin(bool afresh);

  const uint32_t fBlock;
  ByteQueue fOutput;
  std::vector<uint8_t> fPartial;  // an incomplete source block
  bool fTouched = false;          // audio went in since opening or restarting
  bool fFinished = false;         // finish() ran; new audio starts afresh
};

}  // namespace ondrix::codecs
