// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/Mp3Frames.h"

#include <algorithm>
#include <array>

namespace ondrix::codecs {

namespace {

// Entry i belongs to header bit rate code i + 1, so 128 kbit/s, the ninth MPEG-1 entry, has code
// 9. The ascending order matters too: highestBitrate() takes the last entry, and mp3Bitrates()
// promises the lowest first.
constexpr std::array<unsigned, 14> kMpeg1Bitrates = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr std::array<unsigned, 14> kLowRateBitrates = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

// Only splits at 32000 and does not validate: a rate outside the nine gets an answer too, so
// callers that take arbitrary rates check isMp3Rate().
bool isMpeg1(uint32_t rate) { return rate >= 32000; }

const std::array<unsigned, 14>& bitrateTable(uint32_t rate) {
  return isMpeg1(rate) ? kMpeg1Bitrates : kLowRateBitrates;
}

// The header's version bits (3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5) and the rates
// its three sampling-frequency codes name.
struct VersionRates {
  unsigned versionBits;
  std::array<uint32_t, 3> rates;
};
constexpr std::array<VersionRates, 3> kVersions = {{
    {3, {44100, 48000, 32000}},
    {2, {22050, 24000, 16000}},
    {0, {11025, 12000, 8000}},
}};

}  // namespace

bool isMp3Rate(uint32_t rate) {
  switch (rate) {
    case 8000:
    case 11025:
    case 12000:
    case 16000:
    case 22050:
    case 24000:
    case 32000:
    case 44100:
    case 48000:
      return true;
    default:
      return false;
  }
}

unsigned samplesPerFrame(uint32_t rate) { return isMpeg1(rate) ? 1152 : 576; }

std::vector<unsigned> mp3Bitrates(uint32_t rate) {
  if (!isMp3Rate(rate)) return {};
  const auto& table = bitrateTable(rate);
  return {table.begin(), table.end()};
}

bool isMp3Bitrate(uint32_t rate, unsigned kbit) {
  const auto& table = bitrateTable(rate);
  return isMp3Rate(rate) && std::find(table.begin(), table.end(), kbit) != table.end();
}

unsigned suggestedBitrate(uint32_t rate, unsigned channels) {
  const unsigned perChannel = rate >= 32000 ? 64 : rate >= 16000 ? 32 : rate >= 11025 ? 24 : 16;
  return perChannel * channels;
}

// Samples / 8 * bits per second / rate, rounded down: 128 kbit/s at 44100 Hz is 144 * 128000 /
// 44100 = 417.96, so 417 bytes. The rate must not be 0.
unsigned frameBytes(uint32_t rate, unsigned kbit) {
  return unsigned(uint64_t(samplesPerFrame(rate)) / 8 * kbit * 1000 / rate);
}

// The reach of the side information's back pointer to earlier main data: nine bits in MPEG-1,
// eight in the lower versions.
unsigned reservoirBytes(uint32_t rate) { return isMpeg1(rate) ? 511 : 255; }

unsigned highestBitrate(uint32_t rate) { return bitrateTable(rate).back(); }

unsigned sideInfoBytes(uint32_t samplesPerSec, unsigned channels) {
  if (isMpeg1(samplesPerSec)) return channels == 1 ? 17 : 32;
  return channels == 1 ? 9 : 17;
}

unsigned Mp3FrameHeader::sideInfoBytes() const { return codecs::sideInfoBytes(samplesPerSec, channels); }

std::optional<Mp3FrameHeader> parseFrameHeader(const uint8_t h[4]) {
  if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return std::nullopt;
  const unsigned versionBits = (h[1] >> 3) & 3;
  const unsigned layerBits = (h[1] >> 1) & 3;
  const unsigned bitrateIndex = h[2] >> 4;
  const unsigned rateIndex = (h[2] >> 2) & 3;
  // Layer bits 1 mean Layer III. Bit rate code 0 is free format, which gives no frame size, and
  // code 15 and rate code 3 are not valid; refusing them also keeps both table lookups below in
  // range.
  if (layerBits != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return std::nullopt;
  const auto version = std::find_if(kVersions.begin(), kVersions.end(),
                                    [&](const VersionRates& v) { return v.versionBits == versionBits; });
  // Version bits 1 are reserved and have no entry in kVersions.
  if (version == kVersions.end()) return std::nullopt;
  Mp3FrameHeader header;
  header.samplesPerSec = version->rates[rateIndex];
  header.kbitPerSec = bitrateTable(header.samplesPerSec)[bitrateIndex - 1];
  header.channels = (h[3] >> 6) == 3 ? 1 : 2;
  header.padded = (h[2] & 0x02) != 0;
  // The bit is inverted: 0 means a CRC follows the header.
  header.protectedByCrc = (h[1] & 0x01) == 0;
  // FF FB 90 reads as MPEG-1, code 9, rate code 0 and no padding: 128 kbit/s at 44100 Hz, 417
  // bytes.
  header.bytes = frameBytes(header.samplesPerSec, header.kbitPerSec) + (header.padded ? 1 : 0);
  return header;
}

void writeFrameHeader(uint32_t rate, unsigned kbit, unsigned channels, uint8_t h[4]) {
  unsigned versionBits = 3, rateIndex = 0;
  for (const VersionRates& v : kVersions) {
    for (unsigned i = 0; i < 3; ++i) {
      if (v.rates[i] == rate) {
        versionBits = v.versionBits;
        rateIndex = i;
      }
    }
  }
  const auto& table = bitrateTable(rate);
  // A bit rate missing from the table would come out as code 15, which parseFrameHeader() refuses.
  const unsigned bitrateIndex = unsigned(std::find(table.begin(), table.end(), kbit) - table.begin()) + 1;
  h[0] = 0xFF;
  h[1] = uint8_t(0xE0 | versionBits << 3 | 1 << 1 | 1);  // Layer III, no CRC
  h[2] = uint8_t(bitrateIndex << 4 | rateIndex << 2);
  h[3] = uint8_t((channels == 1 ? 3 : 1) << 6 | 1 << 2);  // mono or joint stereo, original
}

}  // namespace ondrix::codecs
