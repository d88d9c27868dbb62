// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Stream over a general-purpose ByteStream (a file or memory): the other way
// round from BytesOverStream. Positions and seeks are the ByteStream's own; a seek
// answers true when the ByteStream accepted the target (a memory or file stream
// accepts targets past its end, where reads give 0 and writes extend it).
// The ByteStream is borrowed or owned, as the constructor says.

#include <memory>
#include <string>

#include "stream/ByteStream.h"
#include "stream/Stream.h"

namespace ondrix::stream {

class StreamOverBytes : public Stream {
 public:
  std::string ClassName() const override { return "TDSByteStream"; }
  // Borrows Target, which must outlive this stream.
  explicit StreamOverBytes(ByteStream& Target);
  explicit StreamOverBytes(std::unique_ptr<ByteStream> Target);

  std::int64_t GetPosition() override;
  std::int64_t Read(const MemoryBlock& Block) override;
  std::int64_t Write(const MemoryBlock& Block) override;
  bool Seek(const SeekRequest& S) override;

  ByteStream& Target() const { return *fTarget; }

 private:
  std::unique_ptr<ByteStream> fOwned;
  ByteStream* fTarget;
};

}  // namespace ondrix::stream
