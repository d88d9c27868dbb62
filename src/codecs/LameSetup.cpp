// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/LameSetup.h"

#include "codecs/Mp3Frames.h"

#include <lame/lame.h>

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <mutex>

namespace ondrix::codecs {

namespace {

// All three of LAME's report hooks get this function, as its default ones print to the error
// stream.
void silent(const char*, va_list) {}

// LAME fills tables shared by all encoders while it sets one up.
std::mutex& lameSetupLock() {
  // Built on first use, which C++ makes safe between threads, so an encoder can be opened even
  // while other static objects are still being set up.
  static std::mutex lock;
  return lock;
}

}  // namespace

lame_global_struct* openLame(const Mp3EncoderSettings& s, bool tagFigures) {
  // Held until the function returns, so the lame_close after refused settings runs under the lock
  // too.
  std::lock_guard<std::mutex> guard(lameSetupLock());
  lame_global_struct* lame = lame_init();
  if (lame == nullptr) return nullptr;
  lame_set_errorf(lame, silent);
  lame_set_debugf(lame, silent);
  lame_set_msgf(lame, silent);
  lame_set_num_channels(lame, int(s.channels));
  lame_set_in_samplerate(lame, int(s.samplesPerSec));
  // The output rate is stated because LAME may otherwise pick a lower one for a low bit rate and
  // resample. The frame sizes in lamePlaceholderBytes are worked out from this same rate.
  lame_set_out_samplerate(lame, int(s.samplesPerSec));
  lame_set_mode(lame, s.channels == 1 ? MONO : JOINT_STEREO);
  if (s.kbitPerSec != 0) {
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, int(s.kbitPerSec));
  } else {
    lame_set_VBR(lame, vbr_mtrh);
    lame_set_VBR_quality(lame, float(s.vbrQuality));
  }
  lame_set_quality(lame, s.quality);
  lame_set_bWriteVbrTag(lame, tagFigures ? 1 : 0);
  if (tagFigures) lame_set_findReplayGain(lame, 1);
  lame_set_write_id3tag_automatic(lame, 0);
  // Comes after all the setters, since LAME checks and fixes the combination here. A refused
  // encoder is closed at once, so the caller owns either a ready one or nothing.
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    return nullptr;
  }
  return lame;
}

size_t lamePlaceholderBytes(lame_global_struct* lame, const Mp3EncoderSettings& s) {
  // libmp3lame's rule: a frame at the stream's bit rate, or at 128, 64 or
  // 32 kbit/s by MPEG version for a variable one, when it holds the side
  // information and the 156 bytes of its block and extension.
  const uint32_t rate = s.samplesPerSec;
  // A constant rate is read back from the encoder, so it must come from openLame. At 44100 Hz
  // stereo a variable rate takes 128 kbit/s: 417 bytes, more than the 4 + 32 + 156 = 192 needed. A
  // constant 32 kbit/s gives 104 bytes, so the answer is 0.
  const unsigned kbit = s.kbitPerSec != 0 ? unsigned(lame_get_brate(lame))
                        : rate >= 32000   ? 128
                        : rate >= 16000   ? 64
                                          : 32;
  const unsigned side = sideInfoBytes(rate, s.channels);
  const unsigned bytes = frameBytes(rate, kbit);
  return bytes >= 4 + side + 156 ? bytes : 0;
}

int encodeInterleaved(lame_global_struct* lame, unsigned channels, const int16_t* pcm, size_t frames, uint8_t* out,
                      size_t room) {
  // LAME's interleaved call takes a non-const buffer it does not change.
  auto* samples = const_cast<int16_t*>(pcm);
  // The interleaved call reads two samples a frame and would run past the end of a mono buffer, so
  // mono goes through the two-pointer call with both pointers on the one channel.
  return channels == 2 ? lame_encode_buffer_interleaved(lame, samples, int(frames), out, int(room))
                       : lame_encode_buffer(lame, samples, samples, int(frames), out, int(room));
}

int encodeInterleavedDeep(lame_global_struct* lame, unsigned channels, const int32_t* pcm, size_t frames, uint8_t* out,
                          size_t room) {
  auto* samples = const_cast<int*>(reinterpret_cast<const int*>(pcm));
  return channels == 2 ? lame_encode_buffer_interleaved_int(lame, samples, int(frames), out, int(room))
                       : lame_encode_buffer_int(lame, samples, samples, int(frames), out, int(room));
}

void floatsToLameSamples(const uint8_t* floats, size_t count, int32_t* out) {
  for (size_t i = 0; i < count; ++i) {
    float value;
    std::memcpy(&value, floats + 4 * i, sizeof value);
    // A double holds a float's 24-bit mantissa times 2^31 exactly: 0.5 becomes 1073741824, and 1.0
    // becomes 2147483648, one past INT32_MAX, which is clipped below.
    const double scaled = double(value) * 2147483648.0;
    // NaN is the one value unequal to itself. It is tested first because both range tests are
    // false for it and it would reach lrint, whose result is then unspecified. Clipping comes
    // before lrint as long may have 32 bits.
    out[i] = !(scaled == scaled)       ? 0
             : scaled >= 2147483647.0  ? INT32_MAX
             : scaled <= -2147483648.0 ? INT32_MIN
                                       : int32_t(std::lrint(scaled));
  }
}

}  // namespace ondrix::codecs
