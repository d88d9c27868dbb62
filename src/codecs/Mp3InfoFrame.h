// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The header frame that starts a raw MP3 file: a Layer III frame holding no
// audio but an "Info" block ("Xing" for a variable bit rate) with the number
// of frames and bytes, a 100-entry seek table and a quality figure, followed
// by the LAME extension that gapless decoders read: the encoder delay and the
// end padding, the music length and CRC, and the CRC of the block itself.
//
// The frame has the stream's own bit rate wherever the stream has one, so
// that readers that work out a constant rate's length from the first frame
// get it right; a frame too small for the seek table leaves it out (a
// constant rate seeks by arithmetic), then the quality figure, then the byte
// count; where not even the frame count and the extension fit, the frame
// takes the lowest bit rate that holds them all and is named "Xing", so that
// readers count its frames. The encoder library's own figures (lowpass, ReplayGain, flags, ATH
// type, noise shaping, stereo mode, preset) come from its Mp3EncoderTag.
//
// Mp3StreamSummary walks the frames of the audio as it is copied, in pieces
// of any size; BuildInfoFrame makes the frame from what it learnt. One
// thread at a time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codecs/Mp3Frames.h"

namespace ondrix::codecs {

// CRC-16 with the polynomial 0x8005, reflected, starting at 0: the one both
// CRCs of the LAME extension use.
uint16_t crc16(const uint8_t* data, size_t size, uint16_t crc = 0);

class Mp3StreamSummary {
 public:
  void add(const uint8_t* data, size_t size);

  // Every byte so far belongs to a frame of one rate and channel count, and
  // the last frame is whole. Empty audio is whole too.
  bool whole() const;
  // What is wrong when the audio is not whole.
  std::string fault() const;

  uint64_t frames() const { return fFrames; }
  uint64_t bytes() const { return fBytes; }
  uint16_t crc() const { return fCrc; }
  bool sameBitrate() const { return fSameBitrate; }
  // The first frame's header; none before a frame was seen.
  const std::optional<Mp3FrameHeader>& first() const { return fFirst; }
  unsigned lowestBitrate() const { return fLowestKbit; }
  // Offset of the frame with that index (0 .. frames), nearly: the offsets of
  // every stride-th frame are kept, the stride doubling past 65536 of them.
  uint64_t offsetOfFrame(uint64_t index) const;

 private:
  void startFrame(const uint8_t header[4]);
  void keepOffset(uint64_t offset);

  uint64_t fBytes = 0;
  uint64_t fFrames = 0;
  uint64_t fNextFrame = 0;  // offset of the next frame header
  uint8_t fHeader[4] = {};
  unsigned fHeaderBytes = 0;  // bytes of the next header collected so far
  uint16_t fCrc = 0;
  std::optional<Mp3FrameHeader> fFirst;
  bool fSameBitrate = true;
  unsigned fLowestKbit = 0;
  std::string fFault;
  std::vector<uint64_t> fOffsets;  // of frames 0, stride, 2 stride, ...
  uint64_t fStride = 1;
};

// What the encoder library states of one encoding for its header frame: the
// quality figure of the "Info"/"Xing" block and the 36 bytes of the LAME
// extension as it writes them (the encoder's name, method, lowpass, peak,
// ReplayGain, flags and ATH type, bit rate, noise shaping and stereo mode,
// gain, preset). The header frame takes all of it but the delays, the music
// length and the CRCs, which it works out from the audio, and the source
// rate's code, which it takes from the source.
struct Mp3EncoderTag {
  static constexpr size_t kBytes = 4 + 36;
  uint32_t quality = 0;
  std::array<uint8_t, 36> lame{};

  // kBytes bytes: the quality figure, big-endian, and the extension.
  std::vector<uint8_t> bytes() const;
  // None unless bytes has kBytes bytes.
  static std::optional<Mp3EncoderTag> fromBytes(const std::vector<uint8_t>& bytes);
  // The tag of a whole header frame with a quality figure and a LAME
  // extension (one libmp3lame made); none for anything else.
  static std::optional<Mp3EncoderTag> ofFrame(const uint8_t* frame, size_t size);
};

struct Mp3InfoFacts {
  uint64_t samples = 0;  // per channel, at the stream's rate: the source's length
  unsigned encoderDelay = kMp3EncoderDelay;
  int vbrQuality = -1;                      // LAME's 0..9 for a variable bit rate; -1 constant
  int encoderQuality = 5;                   // LAME's 0..9
  std::string encoder;                      // nine characters at most, "LAME3.100"
  uint32_t sourceRate = 0;                  // the source's sample rate, for its code; 0: the stream's
  std::optional<Mp3EncoderTag> encoderTag;  // none: the figures above alone
};

// The header frame, or none (*why says why) when the audio is not whole or
// holds no frame to take the layout from. A length longer than the frames
// hold is cut to theirs; a padding past the extension's twelve bits to 4095.
std::optional<std::vector<uint8_t>> BuildInfoFrame(const Mp3StreamSummary& audio, const Mp3InfoFacts& facts,
                                                   std::string* why);

// What a header frame as BuildInfoFrame writes it tells a gapless decoder.
struct Mp3InfoFields {
  Mp3FrameHeader header;
  bool seekTable = false;  // the block holds the 100-entry table
  uint64_t frames = 0;     // of the audio after it
  unsigned delay = 0;      // the encoder delay, samples
  unsigned padding = 0;    // samples added at the end
  uint16_t musicCrc = 0;   // of the audio after it
};

// The fields of frame, size bytes that must be one whole header frame with
// an "Info" or "Xing" block that states its frames, and the LAME extension,
// whose own CRC holds; none for anything else.
std::optional<Mp3InfoFields> readInfoFrame(const uint8_t* frame, size_t size);

}  // namespace ondrix::codecs
