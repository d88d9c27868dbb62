// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/ExtractRawMp3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "TempFolder.h"

using namespace ondrix::app;

namespace {

// Builds small RIFF files in memory, runs ExtractRawMp3 on them in a fresh TempFolder and compares
// the bytes that come out. Put16 and Put32 append little-endian numbers, chunk wraps a body in an
// id and a size, and Mp3Wave nests those chunks into a whole file. The tests then check the copied
// payload, the refusals and the text of the error message.
void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void chunk(std::string& out, const char* id, const std::string& body) {
  out += id;
  Put32(out, static_cast<std::uint32_t>(body.size()));
  out += body;
  // The pad byte is not counted in the size field: "abc" is stored with size 3 but takes 4 bytes,
  // which keeps the next chunk at an even offset.
  if (body.size() % 2 == 1) out += '\0';
}

// An MPEG Layer-3 WAVE file as another program may write it: a "LIST" chunk
// of odd length between "fmt " and "fact", so the data does not start at 72.
std::string Mp3Wave(const std::string& payload, bool withList) {
  std::string fmt;
  Put16(fmt, 85);
  Put16(fmt, 2);
  Put32(fmt, 44100);
  Put32(fmt, 16000);
  Put16(fmt, 1);
  Put16(fmt, 0);
  Put16(fmt, 12);
  Put16(fmt, 1);
  Put32(fmt, 2);
  Put16(fmt, 417);
  Put16(fmt, 1);
  Put16(fmt, 1393);
  std::string fact;
  Put32(fact, 44100);
  std::string body = "WAVE";
  chunk(body, "fmt ", fmt);
  if (withList) chunk(body, "LIST", "INFOISFT\x05\0\0\0Other\0");
  chunk(body, "fact", fact);
  chunk(body, "data", payload);
  std::string file;
  chunk(file, "RIFF", body);
  return file;
}

TEST(ExtractRawMp3, CopiesExactlyTheDataChunk) {
  std::string payload;
  // The low byte repeats only every 256 steps, because 31 is odd, so a copy shifted by a few bytes
  // would not compare equal.
  for (int i = 0; i < 100000; ++i) payload += static_cast<char>(i * 31 + 7);
  for (bool withList : {false, true}) {
    TempFolder folder;
    folder.Write("song!.wav", Mp3Wave(payload, withList));
    std::string why;
    ASSERT_TRUE(ExtractRawMp3(folder / "song!.wav", folder / "song!!s.mp3", &why)) << why;
    EXPECT_EQ(folder.Read("song!!s.mp3"), payload) << withList;
  }
}

TEST(ExtractRawMp3, RefusesToOverwriteItsSourceAndNamesWhatFailed) {
  TempFolder folder;
  folder.Write("song.mp3", Mp3Wave("abc", false));
  std::string why;
  // The "./" makes the two path strings differ while both name one file, so comparing the strings
  // alone would not catch it.
  EXPECT_FALSE(ExtractRawMp3(folder / "song.mp3", folder / "./song.mp3", &why));
  EXPECT_NE(why.find("overwrite"), std::string::npos) << why;
  EXPECT_EQ(folder.Read("song.mp3"), Mp3Wave("abc", false));

  folder.Write("bad.wav", "not a wave file");
  EXPECT_FALSE(ExtractRawMp3(folder / "bad.wav", folder / "bad.mp3", &why));
  EXPECT_NE(why.find(folder / "bad.wav"), std::string::npos) << why;
  EXPECT_FALSE(std::filesystem::exists(folder / "bad.mp3"));

  EXPECT_FALSE(ExtractRawMp3(folder / "song.mp3", folder / "no/such/folder/x.mp3", &why));
  EXPECT_NE(why.find("x.mp3"), std::string::npos) << why;
}

}  // namespace
