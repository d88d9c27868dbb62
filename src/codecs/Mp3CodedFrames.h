// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Layer III frames taken apart and laid out again, for joining streams that
// separate encoders made.
//
// A frame's main data (its scale factors and Huffman codes) need not sit in
// the frame: it may start up to 511 bytes (255 at the lower rates) before
// the frame's own main data area, in the areas of earlier frames: the bit
// reservoir. CodedFrameReader takes an encoder's stream apart into frames
// that each hold their own main data; MainDataPacker lays such frames out
// again, each frame's main data as early as the reservoir allows, so that
// frames of two encoders follow each other in one valid stream. One thread
// at a time each.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "codecs/Mp3Frames.h"

namespace ondrix::codecs {

struct CodedFrame {
  std::array<uint8_t, 4> header{};
  Mp3FrameHeader facts;
  std::vector<uint8_t> sideInfo;  // as the encoder wrote it
  std::vector<uint8_t> mainData;  // whole bytes; the last one's spare bits as written
  unsigned mainDataBegin = 0;     // where the encoder put it: bytes before the frame's area
  // What the encoder wrote between this frame's main data and the next one's
  // (ancillary bits), laid out again where room is left.
  std::vector<uint8_t> ancillary;
  // Block type of each granule and channel (0 long, 1 start, 2 short, 3 stop);
  // MPEG-2 and 2.5 frames have one granule.
  std::array<std::array<uint8_t, 2>, 2> blockTypes{};

  // Bytes of the frame's main data area: the frame less its header, CRC and side info.
  unsigned areaBytes() const;
  bool sameBlockTypes(const CodedFrame& other) const { return blockTypes == other.blockTypes; }
};

class CodedFrameReader {
 public:
  // Takes the next bytes of one encoder's stream (bare frames, from its first).
  void add(const uint8_t* bytes, size_t size);
  // The encoder's stream ends: its last frame may be taken.
  void end() { fEnded = true; }
  // The frames whose bytes are all in, in order, but for the last one until
  // the next frame or the end shows its ancillary bytes; false (with fault())
  // once the stream holds something that is no frame of the encoder's.
  bool take(std::vector<CodedFrame>& frames);
  const std::string& fault() const { return fFault; }

 private:
  bool readFrame(const uint8_t* frame, const Mp3FrameHeader& facts, CodedFrame& out);

  std::vector<uint8_t> fPending;    // bytes of frames not yet whole
  std::optional<CodedFrame> fHeld;  // the last frame read
  uint64_t fHeldDataEnd = 0;        // where its main data ends in the joined areas
  bool fEnded = false;
  std::vector<uint8_t> fAreas;  // the main data areas of the frames read, joined
  uint64_t fAreasDropped = 0;   // bytes cut from the front of fAreas
  std::string fFault;
};

class MainDataPacker {
 public:
  // Where the next frame's main data may start, as offsets into the joined
  // main data areas of the stream: the end of the last frame's main data and
  // of its ancillary bytes, and the start of the next frame's area. A frame's
  // main data goes after the ancillary bytes before it where it fits there,
  // as its encoder laid it out, and as early as the reservoir allows where not.
  struct Layout {
    uint64_t dataEnd = 0;
    uint64_t ancillaryEnd = 0;
    uint64_t areaStart = 0;
  };

  explicit MainDataPacker(uint32_t samplesPerSec);

  const Layout& layout() const { return fLayout; }
  // Lays out one more frame after `layout`: false when its main data does
  // not fit in the reservoir and its own area.
  bool place(Layout& layout, const CodedFrame& frame) const;
  // Whether `frames`, laid out after `layout` in order, fit, and lie from
  // some frame on no later than their encoder laid them: from there on they
  // fit as they did in the encoder's own stream. `complete`: the frames run
  // to the end of the stream, so fitting all of them is enough.
  bool fits(Layout layout, const std::vector<const CodedFrame*>& frames, bool complete) const;

  // Appends a frame; false, and nothing changed, when it does not fit.
  bool add(const CodedFrame& frame);
  // Moves the bytes of the frames that later frames can no longer change to
  // `out`; with `all`, every frame (the stream ends).
  void take(std::vector<uint8_t>& out, bool all);

  // The stream as it would be with `frames` laid out next, for decoding a
  // stretch of it before it is given: the last few frames already taken
  // (kFramesKept, as many as there were), the frames not yet taken, then
  // `frames`, in whole frames. `before` is set to how many frames precede
  // the first of `frames`. Empty when one of them does not fit.
  std::vector<uint8_t> preview(const std::vector<const CodedFrame*>& frames, size_t& before) const;
  static constexpr size_t kFramesKept = 8;

 private:
  struct Pending {
    std::vector<uint8_t> bytes;  // header, side info, main data area
    size_t areaOffset = 0;       // where the area starts in bytes
    uint64_t areaStart = 0;      // the area's offset in the joined areas
  };
  void write(uint64_t offset, const std::vector<uint8_t>& data);

  unsigned fMaxBegin;
  Layout fLayout;
  std::deque<Pending> fPending;
  std::deque<std::vector<uint8_t>> fTaken;  // the last frames taken, at most kFramesKept
};

}  // namespace ondrix::codecs
