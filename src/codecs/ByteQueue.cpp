// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/ByteQueue.h"

#include <algorithm>
#include <cstring>

namespace ondrix::codecs {

// Queues bytes in one vector, between fHead and fTail: reserve makes room behind them, commit
// counts in what was written there, and takeInto advances the head.
uint8_t* ByteQueue::reserve(size_t n) {
  if (fHead == fTail) fHead = fTail = 0;
  if (fBytes.size() - fTail < n) {
    // Moving the queue to the front may save growing: with 10 bytes, head 6 and tail 9, a request
    // for 5 then finds 7 free.
    if (fHead > 0) {
      std::memmove(fBytes.data(), fBytes.data() + fHead, size());
      fTail -= fHead;
      fHead = 0;
    }
    if (fBytes.size() - fTail < n) fBytes.resize(std::max(fTail + n, fBytes.size() * 2));
  }
  return fBytes.data() + fTail;
}

void ByteQueue::commit(size_t n) { fTail += n; }

void ByteQueue::append(const uint8_t* bytes, size_t n) {
  if (n == 0) return;
  std::memcpy(reserve(n), bytes, n);
  commit(n);
}

size_t ByteQueue::takeInto(uint8_t* out, size_t capacity) {
  const size_t n = std::min(capacity, size());
  if (n == 0) return 0;
  std::memcpy(out, fBytes.data() + fHead, n);
  fHead += n;
  if (fHead == fTail) fHead = fTail = 0;
  return n;
}

}  // namespace ondrix::codecs
