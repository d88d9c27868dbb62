// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files of the batch tests: generated tones in, Ondrix's outputs read back.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../core/TempFolder.h"
#include "Mp3Check.h"
#include "app/cli/DemoAudio.h"

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

inline void Tone(const TempFolder& folder, const std::string& name, double seconds,
                 ondrix::cli::ToneLayout layout = ondrix::cli::ToneLayout{}) {
  std::string why;
  std::filesystem::create_directories(std::filesystem::path(folder / name).parent_path());
  ASSERT_TRUE(ondrix::cli::WriteToneFile(folder / name, layout, seconds, &why)) << why;
}

inline std::vector<std::uint8_t> FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// The MP3 data of an output decodes to the tone that went in: as many frames
// (give or take the encoder's delay and padding), the rate and channels asked
// for, and on each channel the tone's pitch and level.
// A source of other than one or two channels is mixed down, so only its length is checked.
inline void ExpectTone(const std::vector<std::uint8_t>& mp3, double seconds, long rate, int channels,
                       int sourceChannels = 2) {
  const Decoded decoded = DecodeMp3(mp3);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.rate, rate);
  ASSERT_EQ(decoded.channels, channels);
  const double expected = seconds * static_cast<double>(rate);
  EXPECT_GE(static_cast<double>(decoded.Frames()), expected);
  EXPECT_LE(static_cast<double>(decoded.Frames()), expected + 3 * 1152);
  if (sourceChannels > 2) return;
  if (channels == 2 || sourceChannels == 1) {
    EXPECT_NEAR(CrossingsPerSecond(decoded, 0), 2 * 330.0, 10.0);
    EXPECT_NEAR(Rms(decoded, 0), 0.5 / std::sqrt(2.0), 0.05);
  }
  if (channels == 2) {
    EXPECT_NEAR(CrossingsPerSecond(decoded, 1), 2 * 495.0, 10.0);
  }
}

inline std::vector<std::uint8_t> DataChunk(const std::string& name, std::uint16_t* tag = nullptr) {
  std::vector<std::uint8_t> data;
  EXPECT_TRUE(ReadDataChunk(name, data, tag)) << name;
  return data;
}
