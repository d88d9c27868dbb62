// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MPEG Layer-3 frame facts for the nine sample rates the codec handles:
// MPEG-1 at 32000, 44100 and 48000 Hz, MPEG-2 at 16000, 22050 and 24000 Hz,
// MPEG-2.5 at 8000, 11025 and 12000 Hz.

#include <cstdint>
#include <optional>
#include <vector>

namespace ondrix::codecs {

bool isMp3Rate(uint32_t samplesPerSec);

// 1152 for MPEG-1, 576 for the lower rates; requires isMp3Rate.
unsigned samplesPerFrame(uint32_t samplesPerSec);

// The constant bit rates (kbit/s) a stream at that rate may have, lowest
// first: 32 to 320 for MPEG-1, 8 to 160 for MPEG-2 and 2.5; empty for a rate
// that is no MP3 rate.
std::vector<unsigned> mp3Bitrates(uint32_t samplesPerSec);

// Whether a CBR stream at that rate may have that bit rate.
bool isMp3Bitrate(uint32_t samplesPerSec, unsigned kbitPerSec);

// The bit rate the codec suggests: per channel 64 kbit/s at 32000 to 48000 Hz,
// 32 at 16000 to 24000, 24 at 11025 and 12000, 16 at 8000.
unsigned suggestedBitrate(uint32_t samplesPerSec, unsigned channels);

// Bytes of one frame without its padding byte.
unsigned frameBytes(uint32_t samplesPerSec, unsigned kbitPerSec);

// The most bytes the bit reservoir lets an encoder hold back between frames.
unsigned reservoirBytes(uint32_t samplesPerSec);

// The highest bit rate of the rate's MPEG version: 320 or 160 kbit/s.
unsigned highestBitrate(uint32_t samplesPerSec);
// Bytes of a frame's side information at this rate and channel count.
unsigned sideInfoBytes(uint32_t samplesPerSec, unsigned channels);

// The samples the encoder puts before the first input sample, and those a
// decoder adds to them: decoded output without gapless handling starts
// kMp3CodecDelay samples late.
constexpr unsigned kMp3EncoderDelay = 576;
constexpr unsigned kMp3DecoderDelay = 529;
constexpr unsigned kMp3CodecDelay = kMp3EncoderDelay + kMp3DecoderDelay;

// LAME's variable bit rate qualities: 0 best, 9 smallest.
constexpr int kBestVbrQuality = 0;
constexpr int kSmallestVbrQuality = 9;

// The four bytes that start a Layer III frame, read.
struct Mp3FrameHeader {
  uint32_t samplesPerSec = 0;
  unsigned kbitPerSec = 0;
  unsigned channels = 0;
  bool padded = false;
  bool protectedByCrc = false;
  unsigned bytes = 0;  // the whole frame, header and padding included

  unsigned sideInfoBytes() const;
};

// None for bytes that do not start a Layer III frame of one of the nine rates
// with a bit rate from the table (free format included).
std::optional<Mp3FrameHeader> parseFrameHeader(const uint8_t header[4]);

// The four header bytes of a frame without CRC or padding at that rate,
// bit rate and channel count; requires isMp3Bitrate.
void writeFrameHeader(uint32_t samplesPerSec, unsigned kbitPerSec, unsigned channels, uint8_t header[4]);

}  // namespace ondrix::codecs
