#include "codecs/SampleCodec.h"

#include <cmath>
#include <cstring>

namespace {

float bounded(double v) {
  if (!(v == v)) return 0.0f;
  return float(v < -2.0 ? -2.0 : v > 2.0 ? 2.0 : v);
}

template <typename T>
T load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

long quantize(float v, float scale, float low, float high) {
  float x = v * scale;
  if (!(x >= low)) x = x == x ? low : 0.0f;
  if (x > high) x = high;
  return std::lrintf(x);
}

}  // namespace

void samplesToFloat(SampleType type, const uint8_t* in, size_t samples, float* out) {
  switch (type) {
    case SampleType::UInt8:
      for (size_t i = 0; i < samples; ++i) out[i] = (float(in[i]) - 128.0f) * (1.0f / 128.0f);
      break;
    case SampleType::Int16:
      for (size_t i = 0; i < samples; ++i) out[i] = float(load<int16_t>(in + 2 * i)) * (1.0f / 32768.0f);
      break;
    case SampleType::Int24:
      for (size_t i = 0; i < samples; ++i) {
        const uint8_t* p = in + 3 * i;
        const int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
        out[i] = float(v) * (1.0f / 8388608.0f);
      }
      break;
    case SampleType::Int32:
      for (size_t i = 0; i < samples; ++i) out[i] = float(double(load<int32_t>(in + 4 * i)) / 2147483648.0);
      break;
    case SampleType::Float32:
      for (size_t i = 0; i < samples; ++i) out[i] = bounded(load<float>(in + 4 * i));
      break;
    case SampleType::Float64:
      for (size_t i = 0; i < samples; ++i) out[i] = bounded(load<double>(in + 8 * i));
      break;
    case SampleType::None:
      break;
  }
}

void floatToSamples(SampleType type, const float* in, size_t samples, uint8_t* out) {
  if (type == SampleType::UInt8) {
    for (size_t i = 0; i < samples; ++i) out[i] = uint8_t(quantize(in[i], 128.0f, -128.0f, 127.0f) + 128);
  } else if (type == SampleType::Int16) {
    for (size_t i = 0; i < samples; ++i) {
      const int16_t v = int16_t(quantize(in[i], 32768.0f, -32768.0f, 32767.0f));
      std::memcpy(out + 2 * i, &v, sizeof v);
    }
  }
}
