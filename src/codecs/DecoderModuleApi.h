// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface between the program and its decoder module, a shared
// library over libavcodec that the program loads only when a file needs it
// (codecs/DecoderModule.h). Plain C types only, so that the two sides share
// no C++ object.
//
// A record is a wave format record as a "fmt " chunk holds it: 18 fixed
// bytes and cbSize extra bytes. Decoded audio goes to a sink as interleaved
// 16-bit frames at the record's rate and channel count. One decoder belongs
// to one thread at a time; different decoders share nothing.

#include <cstddef>
#include <cstdint>

extern "C" {

constexpr uint32_t ONDRIX_DECODER_ABI = 1;
constexpr const char* ONDRIX_DECODER_ENTRY = "ondrix_decoder_module";

struct OndrixDecoder;

struct OndrixCodecInfo {
  char name[64];             // the codec in words, "IMA ADPCM"
  uint32_t samplesPerBlock;  // samples per channel one block decodes into; 0 when unknown
};

// Receives `frames` interleaved frames; returns 0 to go on.
using OndrixPcmSink = int (*)(void* context, const int16_t* samples, size_t frames);

struct OndrixDecoderModule {
  uint32_t abi;  // ONDRIX_DECODER_ABI
  // 1 when a decoder reads the audio of this record (its tag, or the
  // sub-format of an extensible one), with `info` filled in; else 0.
  int (*identify)(const uint8_t* record, size_t recordBytes, OndrixCodecInfo* info);
  // A decoder for the record, or null with the reason in `why`.
  OndrixDecoder* (*open)(const uint8_t* record, size_t recordBytes, char* why, size_t whyBytes);
  // Decodes `count` bytes of whole blocks. 0 on success.
  int (*decode)(OndrixDecoder* decoder, const uint8_t* bytes, size_t count, OndrixPcmSink sink, void* context);
  // The end of the audio: the last `count` bytes (a block cut short, or
  // none), then everything the decoder holds back. 0 on success; the
  // decoder is then ready for new audio.
  int (*finish)(OndrixDecoder* decoder, const uint8_t* bytes, size_t count, OndrixPcmSink sink, void* context);
  // Back to the state after opening. 0 on success.
  int (*reset)(OndrixDecoder* decoder);
  // The last failure in words; empty when none.
  const char* (*error)(OndrixDecoder* decoder);
  void (*close)(OndrixDecoder* decoder);
};

// The module's one exported symbol, named ONDRIX_DECODER_ENTRY.
const OndrixDecoderModule* ondrix_decoder_module(void);
}
