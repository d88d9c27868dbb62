// SPDX-License-Identifier: GPL-3.0-or-later
// The I/O procedure that lets a multimedia file live in any library stream:
// reads, writes and seeks of the file go to the stream (borrowed; it must
// outlive the file). lDiskOffset is the file position as the procedure has
// moved it, starting at 0 whatever the stream's own position is.
#pragma once

#include "stream/Stream.h"
#include "wave/ByteStore.h"

namespace ondrix::wave {

class StreamStore final : public ByteStore {
 public:
  explicit StreamStore(stream::Stream& IOStream) : fIOStream(IOStream) {}

  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, StoreOrigin Origin) override;
  bool Close() override { return true; }  // the stream stays its owner's

  std::int64_t lDiskOffset = 0;

 private:
  stream::Stream& fIOStream;
};

}  // namespace ondrix::wave
