// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the conversion tests: generated PCM WAVE files, a private
// temporary folder, an MP3 decoder (libmpg123) as the oracle, and a library
// stream over memory that reports a wave format.

#include <mpg123.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "stream/Stream.h"
#include "wave/WaveFormat.h"
#include "wave/WaveStreamFormat.h"

using Bytes = std::vector<std::uint8_t>;

// The layout of a generated PCM source. Tag 3 is IEEE float, 0xFFFE the
// extensible record with a PCM sub-format.
struct PcmLayout {
  std::uint16_t Tag;
  std::uint16_t Channels;
  std::uint32_t Rate;
  std::uint16_t Bits;
  std::uint16_t BlockAlign() const { return static_cast<std::uint16_t>(Channels * (Bits / 8)); }
};

inline void Put16(Bytes& Out, std::uint16_t V) {
  Out.push_back(static_cast<std::uint8_t>(V));
  Out.push_back(static_cast<std::uint8_t>(V >> 8));
}

inline void Put32(Bytes& Out, std::uint32_t V) {
  for (int i = 0; i < 4; ++i) Out.push_back(static_cast<std::uint8_t>(V >> (8 * i)));
}

// Byte by byte: GCC 12 at -O3 takes a range insert into the empty vector
// for an overflow (a false -Wstringop-overflow).
inline void PutText(Bytes& Out, const char* Text) {
  for (; *Text != '\0'; ++Text) Out.push_back(static_cast<std::uint8_t>(*Text));
}

inline std::uint32_t Get32(const Bytes& In, std::size_t At) {
  return std::uint32_t(In.at(At)) | std::uint32_t(In.at(At + 1)) << 8 | std::uint32_t(In.at(At + 2)) << 16 |
         std::uint32_t(In.at(At + 3)) << 24;
}

inline std::uint16_t Get16(const Bytes& In, std::size_t At) {
  return static_cast<std::uint16_t>(In.at(At) | In.at(At + 1) << 8);
}

// A sine tone per channel (each channel its own frequency), amplitude 0.5,
// as the layout's samples.
inline Bytes Tone(const PcmLayout& Layout, std::int64_t Frames) {
  Bytes out;
  out.reserve(static_cast<std::size_t>(Frames * Layout.BlockAlign()));
  for (std::int64_t f = 0; f < Frames; ++f) {
    for (int c = 0; c < Layout.Channels; ++c) {
      const double v = 0.5 * std::sin(2 * std::numbers::pi * (440.0 + 110.0 * c) * double(f) / Layout.Rate);
      if (Layout.Tag == 3) {
        const float s = static_cast<float>(v);
        std::uint32_t bits;
        std::memcpy(&bits, &s, 4);
        Put32(out, bits);
      } else if (Layout.Bits == 8) {
        out.push_back(static_cast<std::uint8_t>(std::lround(128 + 127 * v)));
      } else {
        const int bytes = Layout.Bits / 8;
        const std::int64_t full = (std::int64_t(1) << (Layout.Bits - 1)) - 1;
        const std::int64_t s = std::llround(v * double(full));
        for (int b = 0; b < bytes; ++b) out.push_back(static_cast<std::uint8_t>(std::uint64_t(s) >> (8 * b)));
      }
    }
  }
  return out;
}

// The "fmt " chunk's data for a layout (18 bytes, or 40 for the extensible one).
inline Bytes FmtRecord(const PcmLayout& Layout) {
  Bytes out;
  Put16(out, Layout.Tag);
  Put16(out, Layout.Channels);
  Put32(out, Layout.Rate);
  Put32(out, Layout.Rate * Layout.BlockAlign());
  Put16(out, Layout.BlockAlign());
  Put16(out, Layout.Bits);
  if (Layout.Tag == 0xFFFE) {
    Put16(out, 22);
    Put16(out, Layout.Bits);
    Put32(out, Layout.Channels == 6 ? 0x3F : 0);
    static const std::uint8_t pcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                  0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    out.insert(out.end(), pcmSubFormat, pcmSubFormat + 16);
  } else {
    Put16(out, 0);
  }
  return out;
}

// A whole RIFF WAVE file: "fmt ", for a tag other than PCM a "fact" with the
// number of frames (as a careful writer makes it), then "data" with the audio.
inline Bytes WaveFile(const PcmLayout& Layout, const Bytes& Audio) {
  const Bytes fmt = FmtRecord(Layout);
  const bool fact = Layout.Tag != 1;
  Bytes out;
  PutText(out, "RIFF");
  Put32(out, static_cast<std::uint32_t>(4 + 8 + fmt.size() + (fact ? 12 : 0) + 8 + Audio.size() + (Audio.size() & 1)));
  PutText(out, "WAVE");
  PutText(out, "fmt ");
  Put32(out, static_cast<std::uint32_t>(fmt.size()));
  out.insert(out.end(), fmt.begin(), fmt.end());
  if (fact) {
    PutText(out, "fact");
    Put32(out, 4);
    Put32(out, static_cast<std::uint32_t>(Audio.size() / Layout.BlockAlign()));
  }
  PutText(out, "data");
  Put32(out, static_cast<std::uint32_t>(Audio.size()));
  out.insert(out.end(), Audio.begin(), Audio.end());
  if (Audio.size() & 1) out.push_back(0);
  return out;
}

inline void WriteFileBytes(const std::filesystem::path& Path, const Bytes& Data) {
  std::ofstream out(Path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
  if (!out) throw std::runtime_error("cannot write " + Path.string());
}

inline Bytes ReadFileBytes(const std::filesystem::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A folder of its own for one test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ondrix-acm-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    fPath = pattern;
  }
  ~TempDir() { std::filesystem::remove_all(fPath); }
  std::filesystem::path operator/(const std::string& Name) const { return fPath / Name; }

 private:
  std::filesystem::path fPath;
};

// What libmpg123 makes of an MPEG audio byte stream.
struct DecodedMp3 {
  long Rate = 0;
  int Channels = 0;
  std::int64_t Frames = 0;            // samples per channel
  std::vector<std::int16_t> Samples;  // interleaved
};

inline DecodedMp3 DecodeMp3(const std::uint8_t* Data, std::size_t Size) {
  mpg123_handle* h = mpg123_new(nullptr, nullptr);
  if (!h) throw std::runtime_error("mpg123_new failed");
  mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  mpg123_format_none(h);
  for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L}) {
    mpg123_format(h, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  mpg123_open_feed(h);
  DecodedMp3 result;
  std::vector<unsigned char> out(1 << 16);
  std::size_t done = 0;
  int rc = mpg123_decode(h, Data, Size, out.data(), out.size(), &done);
  for (;;) {
    if (rc == MPG123_NEW_FORMAT) {
      int encoding = 0;
      mpg123_getformat(h, &result.Rate, &result.Channels, &encoding);
    }
    const auto* s = reinterpret_cast<const std::int16_t*>(out.data());
    result.Samples.insert(result.Samples.end(), s, s + done / 2);
    if (rc == MPG123_ERR || rc == MPG123_NEED_MORE) break;
    rc = mpg123_decode(h, nullptr, 0, out.data(), out.size(), &done);
  }
  mpg123_delete(h);
  if (result.Channels > 0) result.Frames = std::int64_t(result.Samples.size()) / result.Channels;
  return result;
}

inline DecodedMp3 DecodeMp3(const Bytes& Data) { return DecodeMp3(Data.data(), Data.size()); }

// Mean square of the Frames decoded frames before frame End.
inline double TailPower(const DecodedMp3& D, std::int64_t End, std::int64_t Frames) {
  double sum = 0;
  for (std::int64_t i = (End - Frames) * D.Channels; i < End * D.Channels; ++i) {
    const double s = D.Samples.at(static_cast<std::size_t>(i));
    sum += s * s;
  }
  return sum / double(Frames * D.Channels);
}

// A complete PCM format for a layout (tags 1 and 3 only).
inline std::unique_ptr<ondrix::wave::WaveFormat> PcmFormat(std::uint16_t Channels, std::uint32_t Rate,
                                                           std::uint16_t Bits) {
  auto f = ondrix::wave::WaveFormat::CreateDefault();
  f->SetFormatTag(1);
  f->SetChannels(Channels);
  f->SetSamplesPerSec(Rate);
  f->SetBitsPerSample(Bits);
  f->CheckComplete();
  return f;
}

// The MPEG Layer-3 target of the defaults: tag 85, 2 channels, 44100 Hz, bits 0.
inline std::unique_ptr<ondrix::wave::WaveFormat> Mp3Target(std::uint16_t Channels = 2, std::uint32_t Rate = 44100) {
  auto f = ondrix::wave::WaveFormat::CreateDefault();
  f->SetFormatTag(85);
  f->SetChannels(Channels);
  f->SetSamplesPerSec(Rate);
  f->SetBitsPerSample(0);
  return f;
}

// A library stream over bytes in memory with a wave format: reads from the
// front, appends what is written. FailWrites makes every write take nothing.
class MemoryWaveStream : public ondrix::stream::Stream {
 public:
  MemoryWaveStream(ondrix::wave::WaveFormat& Format, Bytes Data = {})
      : fFormat(ondrix::wave::WaveStreamFormat::CreateFromFormat(&Format)), fData(std::move(Data)) {}
  ondrix::stream::StreamFormat* GetFormat() override { return fFormat.get(); }
  std::int64_t Read(const ondrix::stream::MemoryBlock& Block) override {
    const std::int64_t n = std::min<std::int64_t>(Block.Length, std::int64_t(fData.size()) - fReadAt);
    if (n > 0) std::memcpy(Block.Data(), fData.data() + fReadAt, static_cast<std::size_t>(n));
    fReadAt += n;
    ++Reads;
    return n;
  }
  std::int64_t Write(const ondrix::stream::MemoryBlock& Block) override {
    if (FailWrites) return 0;
    fData.insert(fData.end(), Block.Data(), Block.Data() + Block.Length);
    ++Writes;
    return Block.Length;
  }
  const Bytes& Data() const { return fData; }

  bool FailWrites = false;
  int Reads = 0;
  int Writes = 0;

 private:
  std::unique_ptr<ondrix::wave::WaveStreamFormat> fFormat;
  Bytes fData;
  std::int64_t fReadAt = 0;
};
