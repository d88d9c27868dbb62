// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Presents a Stream as a general-purpose ByteStream. Read and Write pass the
// target's answer on unchanged (-1 included); Seek maps the origins to the
// library's order and answers the target's position after a successful seek
// (which may be -1), or -1. The target is borrowed and must outlive the adapter.

#include "stream/ByteStream.h"

namespace ondrix::stream {

class Stream;

class BytesOverStream : public ByteStream {
 public:
  explicit BytesOverStream(Stream& Target);

  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, ByteSeekOrigin Origin) override;

 private:
  Stream& fTarget;
};

}  // namespace ondrix::stream
