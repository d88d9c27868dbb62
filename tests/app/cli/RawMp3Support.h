// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the raw MP3 tests use to look at Ondrix's files from outside: the
// command-line decoders and checkers, and the chunks of a WAVE file.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BatchFiles.h"
#include "RunOndrix.h"

// What a shell command printed on its standard output.
inline std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

inline bool HaveTools() {
  return std::system(
             "command -v ffmpeg >/dev/null && command -v mpg123 >/dev/null && command -v mp3val >/dev/null && "
             "command -v ffprobe >/dev/null") == 0;
}

// Samples per channel that each decoder gives for a raw MP3 file. ffmpeg is
// told the format: a file of two or three frames is too short for its probe,
// which may take it for another format.
inline long long FfmpegSamples(const std::string& file, int channels) {
  return static_cast<long long>(Capture("ffmpeg -v error -f mp3 -i " + ShellQuote(file) + " -f s16le -ac " +
                                        std::to_string(channels) + " -")
                                    .size()) /
         (2 * channels);
}
inline long long Mpg123Samples(const std::string& file, int channels) {
  return static_cast<long long>(Capture("mpg123 -q -s " + ShellQuote(file)).size()) / (2 * channels);
}

// mp3val's complaints, less the two that only say a file is short or untagged.
inline std::string Mp3valProblems(const std::string& file) {
  std::string problems;
  std::istringstream lines(Capture("mp3val " + ShellQuote(file)));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("WARNING", 0) != 0 && line.rfind("ERROR", 0) != 0) continue;
    if (Contains(line, "No supported tags") || Contains(line, "Too few MPEG frames")) continue;
    problems += line + "\n";
  }
  return problems;
}

inline std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
inline std::uint16_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// The chunks of a RIFF WAVE file: identifier, offset of its data, size.
struct Chunk {
  std::string Id;
  std::size_t At;
  std::uint32_t Size;
};
inline std::vector<Chunk> Chunks(const std::vector<std::uint8_t>& file) {
  std::vector<Chunk> chunks;
  for (std::size_t at = 12; at + 8 <= file.size();) {
    const std::uint32_t size = Le32(file, at + 4);
    chunks.push_back(
        {std::string(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at) + 4), at + 8, size});
    at += 8 + size + (size & 1);
  }
  return chunks;
}
// The first chunk with that identifier, by value: callers pass a temporary list.
inline std::optional<Chunk> Find(const std::vector<Chunk>& chunks, const std::string& id) {
  for (const Chunk& chunk : chunks)
    if (chunk.Id == id) return chunk;
  return std::nullopt;
}

// The fact of an MPEG Layer-3 WAVE output: samples per channel at its rate.
inline long long FactOf(const std::string& wave) {
  const std::vector<std::uint8_t> file = FileBytes(wave);
  const std::optional<Chunk> fact = Find(Chunks(file), "fact");
  return fact ? Le32(file, fact->At) : 0;
}

// The sample rate of a WAVE file's format record.
inline long SampleRateOf(const std::string& wave) {
  const std::vector<std::uint8_t> file = FileBytes(wave);
  const std::optional<Chunk> fmt = Find(Chunks(file), "fmt ");
  return fmt && fmt->Size >= 16 ? static_cast<long>(Le32(file, fmt->At + 4)) : 0;
}

// A raw MP3 file and its WAVE output agree with a source of `expected`
// samples at the target rate (give or take one for a resampled one).
inline void ExpectExactLength(const std::string& wave, const std::string& raw, long long expected, int channels,
                              bool resampled) {
  const long long fact = FactOf(wave);
  if (expected == 0 && !resampled) {
    // No audio: no frames in the WAVE file, which decoders read as empty,
    // and no raw file.
    EXPECT_EQ(fact, 0) << wave;
    EXPECT_FALSE(std::filesystem::exists(raw)) << raw;
    EXPECT_EQ(Capture("ffmpeg -v error -i " + ShellQuote(wave) + " -f s16le -").size(), 0U) << wave;
    return;
  }
  if (resampled) {
    EXPECT_NEAR(static_cast<double>(fact), static_cast<double>(expected), 1.0) << wave;
  } else {
    EXPECT_EQ(fact, expected) << wave;
  }
  // ffmpeg keeps the decoder's 529 samples of delay when a stream of 576-sample
  // frames (24000 Hz and below) ends within its second frame; LAME's own files
  // show the same. mpg123 and libmpg123 give those exactly too.
  const bool ffmpegTrims = SampleRateOf(wave) >= 32000 || fact >= 47;
  if (ffmpegTrims) {
    EXPECT_EQ(FfmpegSamples(raw, channels), fact) << raw;
  }
  EXPECT_EQ(Mpg123Samples(raw, channels), fact) << raw;
  EXPECT_EQ(DecodeMp3(FileBytes(raw)).Frames(), fact) << raw;
  EXPECT_EQ(Mp3valProblems(raw), "") << raw;
}
