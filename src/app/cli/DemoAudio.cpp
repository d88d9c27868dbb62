// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/DemoAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <numbers>

#include "wave/WaveFileStream.h"
#include "wave/WaveFormat.h"
#include "wave/WaveStreamFormat.h"

namespace ondrix::cli {

namespace {

// Renders sine tones and writes them as WAVE files. WriteToneFile builds a format record from the
// layout, opens the file with it, fills one reused block at a time with samples and finishes the
// file after the last block. Each sample is computed from its absolute frame number, so no state
// passes from block to block.
constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;
// The tail that follows the real tag in an extensible sub-format.
constexpr std::uint8_t kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                             0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::unique_ptr<wave::WaveFormat> FormatOf(const ToneLayout& layout) {
  const bool extensible = layout.Kind == SampleKind::Extensible;
  // An extensible record needs room for the 18 bytes of the base record and the 22 bytes of its
  // extension.
  auto format = std::make_unique<wave::WaveFormat>(extensible ? 18 + 22 + 2 : 20);
  auto* record = format->Data();
  const int blockAlign = layout.Channels * layout.BitsPerSample / 8;
  record->wFormatTag = extensible ? kExtensible : layout.Kind == SampleKind::Float ? kFloat : kPcm;
  record->nChannels = static_cast<std::uint16_t>(layout.Channels);
  record->nSamplesPerSec = static_cast<std::uint32_t>(layout.SamplesPerSec);
  record->nAvgBytesPerSec = static_cast<std::uint32_t>(layout.SamplesPerSec * blockAlign);
  record->nBlockAlign = static_cast<std::uint16_t>(blockAlign);
  record->wBitsPerSample = static_cast<std::uint16_t>(layout.BitsPerSample);
  record->cbSize = extensible ? 22 : 0;
  if (extensible) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(record) + 18;
    const std::uint16_t valid = static_cast<std::uint16_t>(layout.BitsPerSample);
    const std::uint32_t mask = layout.Channels == 6 ? 0x3F : (1u << layout.Channels) - 1;
    std::memcpy(bytes, &valid, 2);
    std::memcpy(bytes + 2, &mask, 4);
    // The sub-format is 16 bytes: this tag in the first two, then the 14 of the tail, ending at
    // byte 22 of the extension as cbSize says. Extensible samples are thus integers here.
    std::memcpy(bytes + 6, &kPcm, 2);
    std::memcpy(bytes + 8, kSubFormatTail, sizeof kSubFormatTail);
  }
  format->MarkLoaded();
  return format;
}

// A float sample is written as 4 bytes whatever BitsPerSample says, so a Float layout must have 32
// bits or the caller's steps through the block no longer match.
void PutSample(std::uint8_t* out, double value, const ToneLayout& layout) {
  if (layout.Kind == SampleKind::Float) {
    const float f = static_cast<float>(value);
    std::memcpy(out, &f, 4);
    return;
  }
  const int bytes = layout.BitsPerSample / 8;
  if (bytes == 1) {
    // 8-bit WAVE samples are unsigned around 128: 0.5 gives 64 + 128 = 192, and -0.5 gives 64.
    out[0] = static_cast<std::uint8_t>(std::lround(value * 127.0) + 128);
    return;
  }
  // Full scale is the largest positive value, 32767 for 16 bits; 0.5 becomes 16384, stored low
  // byte first as 00 40.
  const double scale = std::ldexp(1.0, layout.BitsPerSample - 1) - 1;
  std::int64_t v = std::llround(value * scale);
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

}  // namespace

double ToneSample(long long frame, int channel, int samplesPerSec) {
  // Channel 0 sounds at 330 Hz, channel 1 at 495 and channel 5 at 1155, so the channels of one
  // file differ.
  const double frequency = 330.0 * (1.0 + 0.5 * channel);
  return 0.5 * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(frame) / samplesPerSec);
}

bool WriteToneFile(const std::string& fileName, const ToneLayout& layout, double seconds, std::string* why) {
  try {
    const std::unique_ptr<wave::WaveFormat> format = FormatOf(layout);
    const auto streamFormat = wave::WaveStreamFormat::CreateFromFormat(format.get());
    std::unique_ptr<wave::WaveFileStream> file = wave::WaveFileStream::OpenWrite(fileName, *streamFormat, why);
    if (!file) return false;
    const int frameBytes = layout.Channels * layout.BitsPerSample / 8;
    const long long frames = std::llround(seconds * layout.SamplesPerSec);
    constexpr long long kFramesPerBlock = 4096;
    std::vector<std::uint8_t> block(static_cast<std::size_t>(kFramesPerBlock * frameBytes));
    for (long long first = 0; first < frames; first += kFramesPerBlock) {
      // The last block may be short: one second at 44100 Hz takes ten blocks of 4096 frames and
      // one of 3140.
      const long long count = std::min(kFramesPerBlock, frames - first);
      std::uint8_t* out = block.data();
      for (long long frame = first; frame < first + count; ++frame) {
        for (int channel = 0; channel < layout.Channels; ++channel) {
          PutSample(out, ToneSample(frame, channel, layout.SamplesPerSec), layout);
          out += layout.BitsPerSample / 8;
        }
      }
      const std::int64_t size = count * frameBytes;
      if (file->Write(stream::MakeBlock(block.data(), size)) != size) {
        if (why != nullptr) *why = fileName + ": a write failed";
        return false;
      }
    }
    // Success is reported only after Finish, so a file whose completion fails counts as a failure
    // even though every block was written.
    if (!file->Finish()) {
      if (why != nullptr) *why = fileName + ": the file could not be completed";
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    if (why != nullptr) *why = fileName + ": " + (*e.what() ? e.what() : "the file could not be written");
    return false;
  }
}

const std::vector<ToneLayout>& DemoLayouts() {
  static const std::vector<ToneLayout> layouts = {
      {"cd-44k-stereo.wav", 44100, 2, 16, SampleKind::Pcm},
      {"speech-22k-mono-8bit.wav", 22050, 1, 8, SampleKind::Pcm},
      {"studio-48k-24bit.wav", 48000, 2, 24, SampleKind::Pcm},
      {"float-32k-mono.wav", 32000, 1, 32, SampleKind::Float},
      {"surround-44k-6ch.wav", 44100, 6, 16, SampleKind::Extensible},
  };
  return layouts;
}

}  // namespace ondrix::cli
