// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/DriverStream.h"

#include <algorithm>

namespace ondrix::codecs {

// Cuts the caller's bytes into whole blocks for the codec's process() and passes the output
// through a queue. Each convert() call first restarts the codec if new audio begins, then drains
// old output, completes a kept partial block, feeds whole blocks, and at the end flushes the
// codec. A block size of 0 is raised to 1, since convert() divides by it.
DriverStream::DriverStream(uint32_t sourceBlockBytes) : fBlock(std::max<uint32_t>(sourceBlockBytes, 1)) {}

bool DriverStream::begin(bool afresh) {
  // A stream that has seen no audio and no end is already in its opening state, so START costs no
  // restart there.
  if (!afresh || !(fTouched || fFinished || !fOutput.empty() || !fPartial.empty())) return true;
  fOutput.clear();
  fPartial.clear();
  fTouched = false;
  fFinished = false;
  return restart();
}

bool DriverStream::finishPartial(const uint8_t*, size_t, ByteQueue&) { return true; }

bool DriverStream::feed(const uint8_t* source, size_t blocks) {
  fTouched = true;
  return process(source, blocks, fOutput);
}

MMRESULT DriverStream::convert(const uint8_t* source, uint32_t sourceBytes, uint8_t* destination,
                               uint32_t destinationBytes, uint32_t flags, uint32_t& used, uint32_t& produced) {
  used = 0;
  produced = 0;
  const bool wholeBlocks = (flags & ACM_STREAMCONVERTF_BLOCKALIGN) != 0;
  const bool end = (flags & ACM_STREAMCONVERTF_END) != 0;
  // New audio after an end starts a new piece, as START asks explicitly.
  const bool afresh = (flags & ACM_STREAMCONVERTF_START) != 0 || (fFinished && sourceBytes > 0);
  if (!begin(afresh)) return MMSYSERR_ERROR;

  // With blocks of 256 bytes and 100 kept, 156 more are needed; 0 means that nothing is kept.
  const size_t partialNeed = fPartial.empty() ? 0 : fBlock - fPartial.size();
  const bool takesPartial = !wholeBlocks || end;
  // This return precedes the draining of the queue, so a call that can use no bytes gives out none
  // either.
  if (!takesPartial && sourceBytes < (partialNeed != 0 ? partialNeed : fBlock)) return MMSYSERR_NOERROR;

  produced += uint32_t(fOutput.takeInto(destination, destinationBytes));

  if (partialNeed != 0) {
    if (sourceBytes >= partialNeed) {
      fPartial.insert(fPartial.end(), source, source + partialNeed);
      used = uint32_t(partialNeed);
      if (!feed(fPartial.data(), 1)) return MMSYSERR_ERROR;
      fPartial.clear();
      produced += uint32_t(fOutput.takeInto(destination + produced, destinationBytes - produced));
    } else {
      fPartial.insert(fPartial.end(), source, source + sourceBytes);
      used = sourceBytes;
    }
  }

  while (sourceBytes - used >= fBlock) {
    const uint32_t room = destinationBytes - produced;
    // While output is still queued or the destination is full, no further block is planned, which
    // keeps the queue from growing with the source.
    size_t blocks = fOutput.empty() && room > 0 ? size_t(sourceBytesFor(room) / fBlock) : 0;
    if (blocks == 0) {
      if (used > 0) break;
      // That one block may produce more than fits; the queue holds the excess for the next call.
      blocks = 1;  // a call with source bytes always takes some
    }
    blocks = std::min<size_t>(blocks, (sourceBytes - used) / fBlock);
    if (!feed(source + used, blocks)) return MMSYSERR_ERROR;
    used += uint32_t(blocks * fBlock);
    produced += uint32_t(fOutput.takeInto(destination + produced, destinationBytes - produced));
  }

  // Only a true remainder is kept. If the loop stopped early, whole blocks are left and the caller
  // must offer them again.
  if (takesPartial && used < sourceBytes && sourceBytes - used < fBlock) {
    fPartial.assign(source + used, source + sourceBytes);
    used = sourceBytes;
  }

  // The end waits until every source byte is used. Repeating END with no bytes then only drains
  // the queue.
  if (end && used == sourceBytes && !fFinished) {
    if (!fPartial.empty() && !finishPartial(fPartial.data(), fPartial.size(), fOutput)) return MMSYSERR_ERROR;
    fPartial.clear();
    // Set before finish(), so a failed flush is not run again by a repeated END.
    fFinished = true;
    if (!finish(fOutput)) return MMSYSERR_ERROR;
  }
  produced += uint32_t(fOutput.takeInto(destination + produced, destinationBytes - produced));
  return MMSYSERR_NOERROR;
}

}  // namespace ondrix::codecs
