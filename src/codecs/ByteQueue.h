// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Output a driver made that the caller's buffer could not take yet, first in,
// first out. Grows as needed; one conversion stream owns it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ondrix::codecs {

class ByteQueue {
 public:
  // Room for n more bytes after the queued ones, valid until the next call;
  // commit(k) then queues the first k of them.
  uint8_t* reserve(size_t n);
  void commit(size_t n);
  void append(const uint8_t* bytes, size_t n);

  // Moves up to `capacity` bytes from the front to `out`; returns the count.
  size_t takeInto(uint8_t* out, size_t capacity);

  size_t size() const { return fTail - fHead; }
  bool empty() const { return fTail == fHead; }
  void clear() { fHead = fTail = 0; }

 private:
  std::vector<uint8_t> fBytes;
  size_t fHead = 0;
  size_t fTail = 0;
};

}  // namespace ondrix::codecs
