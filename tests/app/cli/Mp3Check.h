// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the batch tests look at in Ondrix's output: the "data" chunk of a WAVE
// file, and MP3 bytes decoded with libmpg123.

#include <cstdint>
#include <string>
#include <vector>

// The bytes of the file's "data" chunk, or none when the file is no RIFF WAVE file.
bool ReadDataChunk(const std::string& fileName, std::vector<std::uint8_t>& data, std::uint16_t* formatTag = nullptr);

struct Decoded {
  bool ok = false;
  long rate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;  // interleaved
  long long Frames() const { return channels > 0 ? static_cast<long long>(samples.size()) / channels : 0; }
};

Decoded DecodeMp3(const std::vector<std::uint8_t>& mp3);

// Zero crossings per second of one channel while it sounds: twice the frequency of a tone.
double CrossingsPerSecond(const Decoded& decoded, int channel);
// Root mean square of one channel, full scale 1.
double Rms(const Decoded& decoded, int channel);

// The length of the ID3v2 tag that starts a raw MP3 file (footer included);
// 0 without one. AfterId3: the bytes after it.
std::size_t Id3Length(const std::vector<std::uint8_t>& raw);
std::vector<std::uint8_t> AfterId3(const std::vector<std::uint8_t>& raw);

// The raw MP3 file Ondrix encodes: the source's ID3v2 tag when it had tags,
// an "Info" or "Xing" header frame, then exactly the data chunk.
bool IsHeaderFrameThen(const std::vector<std::uint8_t>& raw, const std::vector<std::uint8_t>& data);
