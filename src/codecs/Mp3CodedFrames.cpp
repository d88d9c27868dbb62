// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/Mp3CodedFrames.h"

#include <algorithm>

namespace ondrix::codecs {

namespace {

// The MPEG-1 rates start at 32000 Hz. Below them a frame has one granule instead of two and an
// 8-bit main data pointer instead of a 9-bit one.
bool isMpeg1(uint32_t rate) { return rate >= 32000; }

// Reads big-endian bit fields, highest bit of each byte first. It has no end check: the caller
// must stay within the bytes it passed.
class BitReader {
 public:
  explicit BitReader(const uint8_t* bytes) : fBytes(bytes) {}
  unsigned get(unsigned count) {
    unsigned value = 0;
    for (unsigned i = 0; i < count; ++i, ++fBit) {
      value = value << 1 | ((fBytes[fBit / 8] >> (7 - fBit % 8)) & 1);
    }
    return value;
  }
  void skip(unsigned count) { fBit += count; }

 private:
  const uint8_t* fBytes;
  size_t fBit = 0;
};

// Changes only the pointer and keeps the rest of the side info. At an MPEG-1 rate its nine bits
// span two bytes: 301 puts 150 in the first byte and 1 in the top bit of the second, whose other
// seven bits belong to later fields.
void writeMainDataBegin(uint32_t rate, std::vector<uint8_t>& sideInfo, unsigned value) {
  if (isMpeg1(rate)) {
    sideInfo[0] = uint8_t(value >> 1);
    sideInfo[1] = uint8_t((sideInfo[1] & 0x7F) | (value & 1) << 7);
  } else {
    sideInfo[0] = uint8_t(value);
  }
}

// Bytes before the side info: the header and, when the frame has one, its CRC.
unsigned sideInfoOffset(const Mp3FrameHeader& facts) { return facts.protectedByCrc ? 6 : 4; }

}  // namespace

// A 417-byte stereo frame at 44100 Hz without CRC has 417 - 4 - 32 = 381 bytes.
unsigned CodedFrame::areaBytes() const { return facts.bytes - sideInfoOffset(facts) - facts.sideInfoBytes(); }

void CodedFrameReader::add(const uint8_t* bytes, size_t size) { fPending.insert(fPending.end(), bytes, bytes + size); }

bool CodedFrameReader::take(std::vector<CodedFrame>& frames) {
  // A fault is final: after it no call gives frames, whatever bytes are added.
  if (!fFault.empty()) return false;
  size_t at = 0;
  while (fPending.size() - at >= 4) {
    const std::optional<Mp3FrameHeader> facts = parseFrameHeader(&fPending[at]);
    // Frames with a CRC are refused too: MainDataPacker writes header, side info and area with no
    // place for a CRC, which would also have to follow the changed pointer.
    if (!facts || facts->protectedByCrc) {
      fFault = "the encoder's stream holds bytes that are no frame of its own";
      break;
    }
    // A frame still incomplete stays in fPending until a later add brings the rest.
    if (fPending.size() - at < facts->bytes) break;
    CodedFrame frame;
    if (!readFrame(&fPending[at], *facts, frame)) break;
    // readFrame has already joined this frame's area to fAreas and may have cut the front, so the
    // start is counted back from the end. Offsets stay absolute through fAreasDropped.
    const uint64_t areaStart = fAreasDropped + fAreas.size() - frame.areaBytes();
    const uint64_t dataStart = areaStart - frame.mainDataBegin;
    if (fHeld) {
      // Bytes between the held frame's main data and this frame's belong to neither, so they
      // become the held frame's ancillary bytes. This is why a frame is given out only once its
      // successor has been read.
      if (dataStart > fHeldDataEnd) {
        fHeld->ancillary.assign(fAreas.begin() + long(fHeldDataEnd - fAreasDropped),
                                fAreas.begin() + long(dataStart - fAreasDropped));
      }
      frames.push_back(std::move(*fHeld));
    }
    fHeldDataEnd = dataStart + frame.mainData.size();
    fHeld = std::move(frame);
    at += facts->bytes;
  }
  fPending.erase(fPending.begin(), fPending.begin() + long(at));
  // With no successor to mark the limit, everything up to the end of the last area is ancillary.
  if (fEnded && fHeld && fFault.empty()) {
    fHeld->ancillary.assign(fAreas.begin() + long(fHeldDataEnd - fAreasDropped), fAreas.end());
    frames.push_back(std::move(*fHeld));
    fHeld.reset();
  }
  return fFault.empty();
}

// Walks the side info only for the main data's length, pointer and block types, then copies the
// main data out of the joined areas. The fields must be read or skipped in exactly this order and
// width.
bool CodedFrameReader::readFrame(const uint8_t* bytes, const Mp3FrameHeader& facts, CodedFrame& frame) {
  frame.facts = facts;
  std::copy(bytes, bytes + 4, frame.header.begin());
  const uint8_t* side = bytes + sideInfoOffset(facts);
  frame.sideInfo.assign(side, side + facts.sideInfoBytes());

  const bool mpeg1 = isMpeg1(facts.samplesPerSec);
  const unsigned channels = facts.channels;
  BitReader bits(side);
  frame.mainDataBegin = bits.get(mpeg1 ? 9 : 8);
  bits.skip(mpeg1 ? (channels == 1 ? 5 : 3) : (channels == 1 ? 1 : 2));  // private bits
  if (mpeg1) bits.skip(4 * channels);                                    // scale factor selection
  uint64_t mainBits = 0;
  for (unsigned granule = 0; granule < (mpeg1 ? 2u : 1u); ++granule) {
    for (unsigned channel = 0; channel < channels; ++channel) {
      mainBits += bits.get(12);  // part2_3_length
      bits.skip(9 + 8);          // big values, global gain
      bits.skip(mpeg1 ? 4 : 9);  // scale factor compression
      // Both branches take 22 bits (2 + 20 or 15 + 7), so the fields after them lie at the same
      // place whichever applies.
      if (bits.get(1) != 0) {    // window switching
        frame.blockTypes[granule][channel] = uint8_t(bits.get(2));
        bits.skip(1 + 2 * 5 + 3 * 3);  // mixed block, tables, sub-block gains
      } else {
        bits.skip(3 * 5 + 4 + 3);  // tables, region counts
      }
      bits.skip(mpeg1 ? 3 : 2);  // pre-emphasis, scale factor scale, count1 table
    }
  }

  const unsigned area = frame.areaBytes();
  const uint8_t* areaBytes = side + facts.sideInfoBytes();
  const uint64_t areaStart = fAreasDropped + fAreas.size();
  fAreas.insert(fAreas.end(), areaBytes, areaBytes + area);
  // Rounded up to whole bytes: 1001 bits take 126.
  const uint64_t length = (mainBits + 7) / 8;
  // The first test refuses a pointer reaching before the bytes still held, which would make the
  // index below wrap around. The second refuses main data running past the frame's own area.
  if (frame.mainDataBegin > areaStart - fAreasDropped || areaStart - frame.mainDataBegin + length > areaStart + area) {
    fFault = "a frame's main data lies outside the stream's reservoir";
    return false;
  }
  const size_t from = size_t(areaStart - frame.mainDataBegin - fAreasDropped);
  frame.mainData.assign(fAreas.begin() + long(from), fAreas.begin() + long(from + length));

  // Later frames reach back at most one reservoir, and the ancillary bytes
  // before them at most one frame more.
  const size_t keep = 4096;
  // Cut only beyond 64 KiB, so the move to the front is not paid on each frame. The main data was
  // copied out above, and fAreasDropped grows by the same amount to keep earlier offsets valid.
  if (fAreas.size() > 64 * 1024) {
    const size_t drop = fAreas.size() - keep;
    fAreas.erase(fAreas.begin(), fAreas.begin() + long(drop));
    fAreasDropped += drop;
  }
  return true;
}

MainDataPacker::MainDataPacker(uint32_t samplesPerSec) : fMaxBegin(reservoirBytes(samplesPerSec)) {}

// With areaStart 1000, dataEnd 600, ancillaryEnd 900 and a 381-byte area, 500 bytes would end at
// 1400, past 1381; started at 600 they end at 1100 and overwrite ancillary bytes. The layout is
// written only after the last test, so a refusal leaves it alone.
bool MainDataPacker::place(Layout& layout, const CodedFrame& frame) const {
  // Near the start of the stream fewer bytes precede the area than the pointer can reach, and the
  // unsigned subtraction would wrap.
  const uint64_t earliest = layout.areaStart >= fMaxBegin ? layout.areaStart - fMaxBegin : 0;
  const uint64_t areaEnd = layout.areaStart + frame.areaBytes();
  const uint64_t size = frame.mainData.size();
  uint64_t start = std::max(layout.ancillaryEnd, earliest);
  if (start + size > areaEnd) start = std::max(layout.dataEnd, earliest);
  if (start + size > areaEnd) return false;
  layout.dataEnd = start + size;
  // Capped at the frame's own area end. So neither end passes the next areaStart, and the distance
  // from areaStart back to the main data cannot go below zero in fits and add.
  layout.ancillaryEnd = std::min(layout.dataEnd + frame.ancillary.size(), areaEnd);
  layout.areaStart = areaEnd;
  return true;
}

// The layout is a copy, so this is only a trial and the packer's own state stays as it is.
bool MainDataPacker::fits(Layout layout, const std::vector<const CodedFrame*>& frames, bool complete) const {
  for (const CodedFrame* frame : frames) {
    const uint64_t areaStart = layout.areaStart;
    if (!place(layout, *frame)) return false;
    const uint64_t start = layout.dataEnd - frame->mainData.size();
    // Starting at least as far back as the encoder did leaves the following frames no less room
    // than they had, so the rest needs no trial.
    if (areaStart - start >= frame->mainDataBegin) return true;
  }
  return complete;
}

bool MainDataPacker::add(const CodedFrame& frame) {
  Layout layout = fLayout;
  if (!place(layout, frame)) return false;
  const uint64_t start = layout.dataEnd - frame.mainData.size();

  Pending pending;
  pending.areaStart = fLayout.areaStart;
  std::vector<uint8_t> side = frame.sideInfo;
  // place starts no earlier than fMaxBegin before the area, so the distance fits the pointer's 9
  // or 8 bits.
  writeMainDataBegin(frame.facts.samplesPerSec, side, unsigned(fLayout.areaStart - start));
  pending.bytes.assign(frame.header.begin(), frame.header.end());
  pending.bytes.insert(pending.bytes.end(), side.begin(), side.end());
  pending.areaOffset = pending.bytes.size();
  // The area starts as zeros, which remain wherever neither main data nor ancillary bytes are
  // written.
  pending.bytes.resize(pending.bytes.size() + frame.areaBytes(), 0);
  // Queued before the writes below, because write finds the areas through fPending and this
  // frame's data may end in its own.
  fPending.push_back(std::move(pending));
  fLayout = layout;
  write(start, frame.mainData);
  // Ancillary bytes where the frame leaves room; a later frame's main data
  // takes their place where it needs it.
  const size_t room = size_t(layout.ancillaryEnd - layout.dataEnd);
  if (room > 0) {
    write(layout.dataEnd, std::vector<uint8_t>(frame.ancillary.begin(), frame.ancillary.begin() + long(room)));
  }
  return true;
}

// Spreads data over the pending areas it touches, newest first. With areas 0 to 381 and 381 to
// 762, 200 bytes at offset 300 put 81 into the first and 119 into the second. Headers and side
// info are stepped over, as offsets count area bytes only.
void MainDataPacker::write(uint64_t offset, const std::vector<uint8_t>& data) {
  const uint64_t end = offset + data.size();
  for (auto it = fPending.rbegin(); it != fPending.rend(); ++it) {
    const uint64_t areaStart = it->areaStart;
    const uint64_t areaEnd = areaStart + (it->bytes.size() - it->areaOffset);
    if (areaEnd <= offset) break;
    const uint64_t from = std::max(offset, areaStart);
    const uint64_t to = std::min(end, areaEnd);
    if (from >= to) continue;
    std::copy(data.begin() + long(from - offset), data.begin() + long(to - offset),
              it->bytes.begin() + long(it->areaOffset + (from - areaStart)));
  }
}

void MainDataPacker::take(std::vector<uint8_t>& out, bool all) {
  const uint64_t earliest = fLayout.areaStart >= fMaxBegin ? fLayout.areaStart - fMaxBegin : 0;
  // Later main data starts no earlier than both the end of the last and the pointer's reach, so an
  // area ending by then is settled. Ancillary bytes do not count, since later frames may overwrite
  // them.
  const uint64_t settled = std::max(fLayout.dataEnd, earliest);
  while (!fPending.empty()) {
    const Pending& front = fPending.front();
    const uint64_t areaEnd = front.areaStart + (front.bytes.size() - front.areaOffset);
    if (!all && areaEnd > settled) break;
    out.insert(out.end(), front.bytes.begin(), front.bytes.end());
    // Copied to the output first, then moved to the history that preview puts in front of the
    // stream.
    fTaken.push_back(std::move(fPending.front().bytes));
    if (fTaken.size() > kFramesKept) fTaken.pop_front();
    fPending.pop_front();
  }
}

std::vector<uint8_t> MainDataPacker::preview(const std::vector<const CodedFrame*>& frames, size_t& before) const {
  // The trial runs on a full copy, so neither the queue nor the history of this packer changes.
  MainDataPacker next = *this;
  for (const CodedFrame* frame : frames) {
    if (!next.add(*frame)) return {};
  }
  std::vector<uint8_t> stream;
  // The history comes from this packer, not the copy, whose own take adds to its history. The copy
  // then supplies the pending frames and the new ones, so each frame appears once.
  for (const std::vector<uint8_t>& bytes : fTaken) stream.insert(stream.end(), bytes.begin(), bytes.end());
  next.take(stream, true);
  before = fTaken.size() + fPending.size();
  return stream;
}

}  // namespace ondrix::codecs
