// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/SampleCodec.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace ondrix::codecs {

namespace {

// Turns PCM bytes into floats and floats back into PCM bytes, keeping no state between calls.
// Reading first offers the whole run to fastPath, which either converts all of it or returns false
// with nothing written; the slower loop then takes each sample by its container, byte order and
// significant bits. Float input on either path goes through bounded, so infinities become 2 or -2
// and not-a-number, the one value unequal to itself, becomes 0. Writing scales, rounds and clips
// through quantize, except for float output.
float bounded(double v) {
  if (!(v == v)) return 0.0f;
  return float(v < -2.0 ? -2.0 : v > 2.0 ? 2.0 : v);
}

template <typename T>
T load(const uint8_t* p) {
  T v;
  // Copied because p may be unaligned, as samples lie at any byte offset.
  std::memcpy(&v, p, sizeof v);
  return v;
}

long quantize(float v, float scale, float low, float high) {
  float x = v * scale;
  // The negated test catches not-a-number as well as values too low; x == x then tells the two
  // apart, giving silence for the first.
  if (!(x >= low)) x = x == x ? low : 0.0f;
  // Full scale lands one step too high: 1.0 in 16 bits is 32768, cut to 32767.
  if (x > high) x = high;
  return std::lrintf(x);
}

// The container's bytes as an integer, most significant byte first in the
// top bits of 64.
uint64_t leftJustified(const uint8_t* p, unsigned bytes, bool bigEndian) {
  uint64_t v = 0;
  for (unsigned i = 0; i < bytes; ++i) v = v << 8 | p[bigEndian ? i : bytes - 1 - i];
  // Holds for 1 to 8 bytes; a count of 0 would shift by 64, which is undefined. Little-endian 01
  // 02 03 becomes 0x030201, moved up by 40 bits.
  return v << (64 - 8 * bytes);
}

// Any integer layout: the significant bits sit at the top of the container,
// the bits below them carry nothing and are cleared.
float integerSample(const uint8_t* p, const FormatRecord& f) {
  uint64_t v = leftJustified(p, f.containerBytes, f.bigEndian);
  // For 20 significant bits the mask keeps the top 20 and clears the 44 below; validBits must be 1
  // to 64.
  v &= ~uint64_t{0} << (64 - f.validBits);
  // Flipping the top bit moves the midpoint: 0x80 becomes 0 and 0x00 becomes -1.0.
  if (f.containerBytes == 1) v ^= uint64_t{1} << 63;  // 8-bit containers are unsigned
  return float(double(std::bit_cast<int64_t>(v)) * 0x1p-63);
}

float floatSample(const uint8_t* p, const FormatRecord& f) {
  if (f.sample == SampleType::Float32) {
    uint32_t bits = load<uint32_t>(p);
    if (f.bigEndian) bits = __builtin_bswap32(bits);
    return bounded(std::bit_cast<float>(bits));
  }
  uint64_t bits = load<uint64_t>(p);
  if (f.bigEndian) bits = __builtin_bswap64(bits);
  // Bounded while still a double, so that a huge value cannot overflow the narrowing to float.
  return bounded(std::bit_cast<double>(bits));
}

// The common packed little-endian layouts, sample by sample.
bool fastPath(const FormatRecord& f, const uint8_t* in, size_t samples, float* out) {
  // Integers with fewer significant bits than their container go the slow way, where the unused
  // low bits are cleared.
  if (!f.isPackedLittleEndian() || (!f.isFloat() && f.validBits != 8u * f.containerBytes)) return false;
  switch (f.sample) {
    case SampleType::UInt8:
      for (size_t i = 0; i < samples; ++i) out[i] = (float(in[i]) - 128.0f) * (1.0f / 128.0f);
      return true;
    case SampleType::Int16:
      for (size_t i = 0; i < samples; ++i) out[i] = float(load<int16_t>(in + 2 * i)) * (1.0f / 32768.0f);
      return true;
    case SampleType::Int24:
      for (size_t i = 0; i < samples; ++i) {
        const uint8_t* p = in + 3 * i;
        // Built in the top three bytes so that the shift back copies the sign: 00 00 80 gives
        // -8388608, which is -1.0.
        const int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
        out[i] = float(v) * (1.0f / 8388608.0f);
      }
      return true;
    case SampleType::Int32:
      for (size_t i = 0; i < samples; ++i) out[i] = float(double(load<int32_t>(in + 4 * i)) / 2147483648.0);
      return true;
    case SampleType::Float32:
      for (size_t i = 0; i < samples; ++i) out[i] = bounded(load<float>(in + 4 * i));
      return true;
    case SampleType::Float64:
      for (size_t i = 0; i < samples; ++i) out[i] = bounded(load<double>(in + 8 * i));
      return true;
    default:
      return false;
  }
}

}  // namespace

void framesToFloat(const FormatRecord& f, const uint8_t* in, size_t frames, float* out) {
  const unsigned channels = f.wfx.nChannels;
  // For a record that is no PCM layout, out is left unwritten.
  if (!f.isPcmLayout() || fastPath(f, in, frames * channels, out)) return;
  for (size_t frame = 0; frame < frames; ++frame) {
    const uint8_t* p = in + frame * f.wfx.nBlockAlign;
    for (unsigned c = 0; c < channels; ++c, p += f.containerBytes) {
      *out++ = f.isFloat() ? floatSample(p, f) : integerSample(p, f);
    }
  }
}

void floatToSamples(SampleType type, const float* in, size_t samples, uint8_t* out) {
  if (type == SampleType::UInt8) {
    // Adding 128 makes the step unsigned: -1.0 gives 0, silence 128 and 1.0 gives 255.
    for (size_t i = 0; i < samples; ++i) out[i] = uint8_t(quantize(in[i], 128.0f, -128.0f, 127.0f) + 128);
  } else if (type == SampleType::Int16) {
    for (size_t i = 0; i < samples; ++i) {
      const int16_t v = int16_t(quantize(in[i], 32768.0f, -32768.0f, 32767.0f));
      std::memcpy(out + 2 * i, &v, sizeof v);
    }
  } else if (type == SampleType::Float32 && samples > 0) {
    // Floats are not clipped, so values past full scale survive.
    std::memcpy(out, in, samples * sizeof(float));
  }
}

}  // namespace ondrix::codecs
