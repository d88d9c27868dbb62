// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Check.h"

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

// Reads finished WAVE and MP3 bytes back and measures what they hold. ReadDataChunk takes the
// payload out of a RIFF file, and DecodeMp3 turns MP3 bytes into interleaved 16-bit samples, on
// which CrossingsPerSecond and Rms each measure one channel. The remaining functions work on
// undecoded bytes: they find where a leading ID3 tag ends and compare what follows it with a known
// payload.
bool ReadDataChunk(const std::string& fileName, std::vector<std::uint8_t>& data, std::uint16_t* formatTag) {
  std::ifstream in(fileName, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return false;
  }
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    std::uint32_t size;
    std::memcpy(&size, bytes.data() + at + 4, 4);
    const std::size_t body = at + 8;
    // The walk ends at the data chunk, so the tag is filled in only when "fmt " comes before it.
    if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && formatTag != nullptr && size >= 2) {
      std::memcpy(formatTag, bytes.data() + body, 2);
    }
    if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
      // A size that runs past the end of the file fails and leaves data as it was, rather than
      // handing back a shortened payload.
      if (body + size > bytes.size()) return false;
      data.assign(bytes.begin() + static_cast<long>(body), bytes.begin() + static_cast<long>(body + size));
      return true;
    }
    // Chunks start at even offsets: a body of 5 bytes at 20 puts the next header at 26, not 25.
    at = body + size + (size & 1);
  }
  return false;
}

Decoded DecodeMp3(const std::vector<std::uint8_t>& mp3) {
  Decoded decoded;
  mpg123_init();
  int error = 0;
  mpg123_handle* handle = mpg123_new(nullptr, &error);
  if (handle == nullptr) return decoded;
  mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
  mpg123_open_feed(handle);
  std::vector<unsigned char> out(1 << 16);
  std::size_t done = 0;
  // The whole input goes in here; the loop's later calls pass none and only drain what the decoder
  // still holds.
  int result = mpg123_decode(handle, mp3.data(), mp3.size(), out.data(), out.size(), &done);
  for (;;) {
    if (result == MPG123_NEW_FORMAT) {
      int encoding = 0;
      mpg123_getformat(handle, &decoded.rate, &decoded.channels, &encoding);
    }
    const auto* samples = reinterpret_cast<const std::int16_t*>(out.data());
    // done counts bytes, two to a sample. Appending before the result is tested keeps samples that
    // arrive with the final MPG123_NEED_MORE.
    decoded.samples.insert(decoded.samples.end(), samples, samples + done / 2);
    if (result == MPG123_ERR || result == MPG123_NEED_MORE) break;
    result = mpg123_decode(handle, nullptr, 0, out.data(), out.size(), &done);
  }
  // Running out of input is the normal end; channels still at 0 means no format was ever reported.
  decoded.ok = result != MPG123_ERR && decoded.channels > 0;
  mpg123_delete(handle);
  return decoded;
}

double CrossingsPerSecond(const Decoded& decoded, int channel) {
  // A crossing counts once the signal has gone from below -t to above +t (or
  // back), so that coding noise around zero does not count.
  constexpr int kThreshold = 1600;  // about 5 % of full scale
  // Measured between the first and the last crossing: the encoder's delay and
  // padding are silence.
  long long crossings = 0, first = -1, last = -1;
  // The last side clearly reached; values within the threshold leave it alone, so 2000, 500, -500,
  // -2000 is one crossing, at the last frame.
  int side = 0;
  const long long frames = decoded.Frames();
  for (long long i = 0; i < frames; ++i) {
    const int v = decoded.samples[static_cast<std::size_t>(i * decoded.channels + channel)];
    const int now = v > kThreshold ? 1 : v < -kThreshold ? -1 : 0;
    if (now != 0 && side != 0 && now != side) {
      ++crossings;
      if (first < 0) first = i;
      last = i;
    }
    if (now != 0) side = now;
  }
  if (crossings < 2) return 0;
  // Crossings bound one interval fewer: 881 of them spread over 44100 frames at 44100 Hz give 880,
  // a 440 Hz sine.
  return static_cast<double>(crossings - 1) * decoded.rate / static_cast<double>(last - first);
}

// Full scale is 1, so a full-scale sine gives about 0.707; silent frames count too and lower the
// result.
double Rms(const Decoded& decoded, int channel) {
  double sum = 0;
  const long long frames = decoded.Frames();
  for (long long i = 0; i < frames; ++i) {
    const double v = decoded.samples[static_cast<std::size_t>(i * decoded.channels + channel)] / 32768.0;
    sum += v * v;
  }
  return frames > 0 ? std::sqrt(sum / static_cast<double>(frames)) : 0;
}

std::size_t Id3Length(const std::vector<std::uint8_t>& raw) {
  // Seven bits a byte: 0, 0, 2, 1 is 257, so the tag takes 267 bytes, or 277 with a footer.
  if (raw.size() < 10 || raw[0] != 'I' || raw[1] != 'D' || raw[2] != '3') return 0;
  // Ten bytes of header, a syncsafe size, and a footer when flagged.
  const std::size_t size = std::size_t{raw[6]} << 21 | std::size_t{raw[7]} << 14 | std::size_t{raw[8]} << 7 | raw[9];
  // The cap keeps AfterId3's start within the buffer when the tag claims more than is there.
  return std::min(raw.size(), 10 + size + ((raw[5] & 0x10) != 0 ? 10 : 0));
}

std::vector<std::uint8_t> AfterId3(const std::vector<std::uint8_t>& raw) {
  return {raw.begin() + static_cast<std::ptrdiff_t>(Id3Length(raw)), raw.end()};
}

bool IsHeaderFrameThen(const std::vector<std::uint8_t>& raw, const std::vector<std::uint8_t>& data) {
  const std::size_t frameAt = Id3Length(raw);
  // At least one byte must lie between tag and data, which also makes raw[frameAt] valid below.
  if (raw.size() <= frameAt + data.size()) return false;
  const std::size_t dataAt = raw.size() - data.size();
  const std::string frame(raw.begin() + static_cast<std::ptrdiff_t>(frameAt),
                          raw.begin() + static_cast<std::ptrdiff_t>(dataAt));
  return raw[frameAt] == 0xFF && (frame.find("Info") != std::string::npos || frame.find("Xing") != std::string::npos) &&
         frame.find("LAME") != std::string::npos &&
         std::equal(data.begin(), data.end(), raw.begin() + static_cast<std::ptrdiff_t>(dataAt));
}
