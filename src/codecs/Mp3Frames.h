#pragma once
// MPEG Layer-3 frame facts for the nine sample rates the codec handles:
// MPEG-1 at 32000, 44100 and 48000 Hz, MPEG-2 at 16000, 22050 and 24000 Hz,
// MPEG-2.5 at 8000, 11025 and 12000 Hz.

#include <cstdint>

bool isMp3Rate(uint32_t samplesPerSec);

// 1152 for MPEG-1, 576 for the lower rates; requires isMp3Rate.
unsigned samplesPerFrame(uint32_t samplesPerSec);

// Whether a CBR stream at that rate may have that bit rate.
bool isMp3Bitrate(uint32_t samplesPerSec, unsigned kbitPerSec);

// The bit rate the codec suggests: per channel 64 kbit/s at 32000 to 48000 Hz,
// 32 at 16000 to 24000, 24 at 11025 and 12000, 16 at 8000.
unsigned suggestedBitrate(uint32_t samplesPerSec, unsigned channels);

// Bytes of one frame without its padding byte.
unsigned frameBytes(uint32_t samplesPerSec, unsigned kbitPerSec);

// The most bytes the bit reservoir lets an encoder hold back between frames.
unsigned reservoirBytes(uint32_t samplesPerSec);

// Samples the decoded output holds before the first input sample: the
// encoder's 576 and the decoder's 529.
constexpr unsigned kMp3CodecDelay = 576 + 529;
