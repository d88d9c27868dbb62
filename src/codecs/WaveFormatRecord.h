// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wave format record exactly as a RIFF "fmt " chunk carries it: packed,
// little-endian, 18 fixed bytes followed by cbSize codec-specific bytes.
// Callers hand their format buffers to the ACM calls (codecs/ACM.h) in this
// layout. The structs have alignment 1, so any byte address may hold one.

#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "wave format records are read in place: little-endian hosts only");

constexpr uint16_t WAVE_FORMAT_PCM = 0x0001;
constexpr uint16_t WAVE_FORMAT_ADPCM = 0x0002;  // Microsoft ADPCM
constexpr uint16_t WAVE_FORMAT_IEEE_FLOAT = 0x0003;
constexpr uint16_t WAVE_FORMAT_IMA_ADPCM = 0x0011;
constexpr uint16_t WAVE_FORMAT_GSM610 = 0x0031;
constexpr uint16_t WAVE_FORMAT_MPEGLAYER3 = 0x0055;
constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

#pragma pack(push, 1)

struct WAVEFORMATEX {
  uint16_t wFormatTag;
  uint16_t nChannels;
  uint32_t nSamplesPerSec;
  uint32_t nAvgBytesPerSec;
  uint16_t nBlockAlign;
  uint16_t wBitsPerSample;
  uint16_t cbSize;  // extra bytes after these 18; ignored for WAVE_FORMAT_PCM
};

// Tag 0xFFFE: cbSize is at least 22. The sub-format's first two bytes are the
// real tag (PCM or IEEE float); the other fourteen are WAVE_SUBFORMAT_TAIL.
struct WAVEFORMATEXTENSIBLE {
  WAVEFORMATEX Format;
  uint16_t wValidBitsPerSample;
  uint32_t dwChannelMask;
  uint8_t SubFormat[16];
};

// Tag 0x55 with its 12-byte extra part.
struct MPEGLAYER3WAVEFORMAT {
  WAVEFORMATEX wfx;
  uint16_t wID;         // MPEGLAYER3_ID_MPEG
  uint32_t fdwFlags;    // MPEGLAYER3_FLAG_PADDING_*
  uint16_t nBlockSize;  // bytes of one frame (without the padding byte)
  uint16_t nFramesPerBlock;
  uint16_t nCodecDelay;  // samples before the first input sample in decoded output
};

#pragma pack(pop)

static_assert(sizeof(WAVEFORMATEX) == 18);
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == 40);
static_assert(sizeof(MPEGLAYER3WAVEFORMAT) == 30);

constexpr uint16_t WAVEFORMATEXTENSIBLE_EXTRA_BYTES = 22;
constexpr uint8_t WAVE_SUBFORMAT_TAIL[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                             0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// The tail of the Ambisonic B-format sub-formats (PCM 1, IEEE float 3): their
// samples are PCM or float, one channel for each of the B-format's
// components.
constexpr uint8_t WAVE_SUBFORMAT_AMBISONIC_TAIL[14] = {0x00, 0x00, 0x21, 0x07, 0xD3, 0x11, 0x86,
                                                       0x44, 0xC8, 0xC1, 0xCA, 0x00, 0x00, 0x00};
// Ondrix's own sub-format tail: PCM or IEEE float samples stored big-endian,
// as a "RIFX" file holds them. The WAVE reader describes such audio with an
// extensible record of this sub-format; no other program reads it.
constexpr uint8_t WAVE_SUBFORMAT_BIG_ENDIAN_TAIL[14] = {0x00, 0x00, 0x4f, 0x6e, 0x64, 0x72, 0x69,
                                                        0x78, 0x42, 0x69, 0x67, 0x45, 0x6e, 0x64};

constexpr uint16_t MPEGLAYER3_WFX_EXTRA_BYTES = 12;
constexpr uint16_t MPEGLAYER3_ID_MPEG = 1;
constexpr uint32_t MPEGLAYER3_FLAG_PADDING_ISO = 0;
constexpr uint32_t MPEGLAYER3_FLAG_PADDING_ON = 1;
constexpr uint32_t MPEGLAYER3_FLAG_PADDING_OFF = 2;
