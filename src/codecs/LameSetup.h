// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening libmp3lame the way every Ondrix encoding uses it: the input's rate
// and channel count (joint stereo or mono), a constant or a variable bit
// rate, bare frames with no tag and no Xing frame, and no messages printed.

#include <cstddef>
#include <cstdint>

struct lame_global_struct;

namespace ondrix::codecs {

struct Mp3EncoderSettings {
  unsigned channels = 2;
  uint32_t samplesPerSec = 44100;
  unsigned kbitPerSec = 128;  // 0: a variable bit rate at vbrQuality
  int vbrQuality = 4;         // LAME's 0 (best) to 9 (smallest)
  int quality = 5;            // LAME's 0 (best) to 9 (fastest)
};

// A set-up encoder, or none when LAME refuses the settings; lame_close ends it.
// With tagFigures it also works out the figures of its own header frame,
// ReplayGain included (lame_get_lametag_frame), and writes a placeholder for
// that frame first (lamePlaceholderBytes). Any thread: the part of the set-up
// that fills LAME's shared tables is serialised.
lame_global_struct* openLame(const Mp3EncoderSettings& settings, bool tagFigures = false);

// The bytes of the placeholder an encoder opened with tagFigures writes
// before its frames; 0 where it writes none (its frame would not fit).
size_t lamePlaceholderBytes(lame_global_struct* lame, const Mp3EncoderSettings& settings);

// Encodes `frames` sample frames of interleaved 16-bit PCM into `out`, which
// has `room` bytes (outputRoom(frames) is always enough). The bytes written,
// or -1 when LAME fails.
int encodeInterleaved(lame_global_struct* lame, unsigned channels, const int16_t* pcm, size_t frames, uint8_t* out,
                      size_t room);

// The same for 32-bit samples, LAME's integer input at its full range.
int encodeInterleavedDeep(lame_global_struct* lame, unsigned channels, const int32_t* pcm, size_t frames, uint8_t* out,
                          size_t room);

// Float samples (native 32-bit, unaligned) to the full 32-bit range, which
// keeps every bit a 24-bit or float sample has and scales as libmp3lame
// scales its integer input; NaN gives 0, values past full scale are clipped.
void floatsToLameSamples(const uint8_t* floats, size_t count, int32_t* out);

// LAME's stated worst case of output for n sample frames.
inline size_t outputRoom(size_t frames) { return frames + frames / 4 + 7200; }

}  // namespace ondrix::codecs
