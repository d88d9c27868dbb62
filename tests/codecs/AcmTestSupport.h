// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers that drive the audio compression manager through its nine calls,
// the way Ondrix's conversion links do, and judge what comes out.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "codecs/ACM.h"

// A format buffer as Ondrix's wave layer holds one: the record, then room.
struct FormatBuffer {
  std::array<uint8_t, 64> bytes{};
  WAVEFORMATEX* record() { return reinterpret_cast<WAVEFORMATEX*>(bytes.data()); }
  const WAVEFORMATEX* record() const { return reinterpret_cast<const WAVEFORMATEX*>(bytes.data()); }
  WAVEFORMATEX fields() const;
};

FormatBuffer pcm(uint16_t bits, uint16_t channels, uint32_t rate);
FormatBuffer ieeeFloat(uint16_t bits, uint16_t channels, uint32_t rate);
FormatBuffer extensible(uint16_t subTag, uint16_t bits, uint16_t channels, uint32_t rate, uint32_t channelMask = 0,
                        uint16_t validBits = 0);
// A record of a codec's tag with its extra bytes (at most 46).
FormatBuffer coded(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t bits,
                   const std::vector<uint8_t>& extra = {});
// The codec's own suggestion for 16-bit PCM at that shape; with kbit, the
// suggestion asked for that constant bit rate.
FormatBuffer suggestedMp3(uint16_t channels, uint32_t rate, unsigned kbit = 0);

struct Converted {
  MMRESULT status = MMSYSERR_NOERROR;
  std::vector<uint8_t> output;
  uint32_t sourceBufferBytes = 0;
  uint32_t destinationBufferBytes = 0;
  // Every full source buffer was taken whole by its first conversion.
  bool fullBuffersTakenWhole = true;
};

// Opens a stream, sizes its buffers like a conversion link (8192 bytes unless
// the codec's figures say otherwise), converts `input` in whole blocks, then
// passes the end flag until the driver has given everything out.
Converted convertAll(const FormatBuffer& source, const FormatBuffer& destination, std::span<const uint8_t> input,
                     bool nonRealTime = false);

// A sine tone as 16-bit samples, the same on every channel but phase-shifted
// on the second so that swapped channels would show.
std::vector<int16_t> tone(uint32_t rate, uint16_t channels, size_t frames, double hz, double amplitude = 0.5);
std::span<const uint8_t> asBytes(const std::vector<int16_t>& samples);
std::vector<int16_t> asSamples(const std::vector<uint8_t>& bytes);

// Decodes raw MPEG Layer-3 frames with libmpg123 straight, no gapless trimming.
struct Decoded {
  std::vector<int16_t> samples;
  long rate = 0;
  int channels = 0;
  int firstFrameKbit = 0;
  bool allFramesAtThatBitrate = true;
};
Decoded decodeWithMpg123(const std::vector<uint8_t>& mp3);

// Encodes with libmp3lame straight, as the codec should: constant bit rate,
// output rate equal to the input's, no tag frames.
struct LameEncoded {
  std::vector<uint8_t> mp3;
  int delay = 0;    // samples LAME puts before the input
  int padding = 0;  // samples LAME appends after it
};
LameEncoded encodeWithLame(const std::vector<int16_t>& samples, uint16_t channels, uint32_t rate, int kbit,
                           int quality);

// Signal-to-noise ratio in dB of `actual` against `expected`, comparing
// `frames` frames from the given offsets.
double snrDb(const std::vector<int16_t>& expected, size_t expectedOffset, const std::vector<int16_t>& actual,
             size_t actualOffset, size_t frames, uint16_t channels);
