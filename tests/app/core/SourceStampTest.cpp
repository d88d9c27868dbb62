// SPDX-License-Identifier: GPL-3.0-or-later
// The record of its source that every output holds: written, parsed and read
// back from files a user or a crash could have damaged.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempFolder.h"
#include "app/core/SourceStamp.h"
#include "wave/Id3Tags.h"

using namespace ondrix::app;
using namespace ondrix::wave;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::optional<SourceStamp> Parse(const std::string& text) {
  return ParseSourceStamp(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

const std::string kHash(32, 'a');

TEST(SourceStamp, ARenderedStampReadsBackWhateverItsPathHolds) {
  for (const std::string& path : {std::string("/a/song.wav"), std::string("/a/line\nbreak=x.wav"),
                                  std::string("/music/Öl café.wav"), std::string("/") + std::string(4000, 'x')}) {
    const SourceStamp stamp{path, 123456789, kHash};
    const std::vector<std::uint8_t> body = RenderSourceStamp(stamp);
    EXPECT_LE(body.size(), RenderedStampRoom(path));
    const std::optional<SourceStamp> read = ParseSourceStamp(body.data(), body.size());
    ASSERT_TRUE(read) << path;
    EXPECT_EQ(read->Path, path);
    EXPECT_EQ(read->DataBytes, 123456789);
    EXPECT_EQ(read->audioHash, kHash);
  }
}

TEST(SourceStamp, WhatIsNotAStampIsNone) {
  const std::string good = "Ondrix source\ndata-bytes=10\naudio-xxh3-128=" + kHash + "\npath=/a.wav";
  ASSERT_TRUE(Parse(good));
  for (const std::string& bad : std::vector<std::string>{
           std::string(), good.substr(0, good.size() - 6),                             // no path
           "Ondrix sourcE\ndata-bytes=10\naudio-xxh3-128=" + kHash + "\npath=/a.wav",  // another heading
           "Ondrix source\ndata-bytes=-10\naudio-xxh3-128=" + kHash + "\npath=/a.wav",
           "Ondrix source\ndata-bytes=99999999999999999999\naudio-xxh3-128=" + kHash + "\npath=/a.wav",
           "Ondrix source\ndata-bytes=\naudio-xxh3-128=" + kHash + "\npath=/a.wav",
           std::string("Ondrix source\ndata-bytes=10\naudio-xxh3-128=abc\npath=/a.wav"),
           "Ondrix source\naudio-xxh3-128=" + kHash + "\ndata-bytes=10\npath=/a.wav",  // out of order
           std::string(64, ' '),  // the room a WAVE output keeps before its stamp is known
       }) {
    EXPECT_FALSE(Parse(bad)) << bad;
  }
}

TEST(SourceStamp, TheHashCoversEveryByteOnce) {
  AudioHash whole, pieces;
  const std::string audio(20000, 'q');
  whole.Add(audio.data(), audio.size());
  pieces.Add(audio.data(), 8000);
  pieces.Add(audio.data() + 8000, 12000);
  EXPECT_EQ(whole.Hex(), pieces.Hex());
  EXPECT_EQ(whole.Bytes(), 20000);
  AudioHash other;
  other.Add(audio.data(), audio.size() - 1);
  other.Add("r", 1);
  EXPECT_NE(other.Hex(), whole.Hex());
  EXPECT_EQ(whole.Hex().size(), 32u);
}

// A raw MP3 file's tag is read within its own bounds: a tag that claims more
// than the file holds, or no tag, gives none; another owner's frame is not ours.
TEST(SourceStamp, ARawMp3OnlyHoldsOneInItsTagsPrivFrame) {
  TempFolder work;
  const SourceStamp stamp{"/a/song.wav", 10, kHash};
  const std::vector<std::uint8_t> tag =
      RenderId3v24({}, {{"other owner", Bytes("x")}, {StampOwner, RenderSourceStamp(stamp)}});
  const std::string frames(4, '\xFF');
  work.Write("tagged.mp3", std::string(tag.begin(), tag.end()) + frames);
  const std::optional<SourceStamp> read = ReadOutputStamp(work / "tagged.mp3", OutputKind::RawMp3);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Path, "/a/song.wav");
  EXPECT_EQ(MakerText(read), "made by Ondrix from /a/song.wav");

  work.Write("cut.mp3", std::string(tag.begin(), tag.begin() + 40));
  EXPECT_FALSE(ReadOutputStamp(work / "cut.mp3", OutputKind::RawMp3));
  const std::vector<std::uint8_t> foreign = RenderId3v24({}, {{"other owner", RenderSourceStamp(stamp)}});
  work.Write("foreign.mp3", std::string(foreign.begin(), foreign.end()) + frames);
  EXPECT_FALSE(ReadOutputStamp(work / "foreign.mp3", OutputKind::RawMp3));
  work.Write("plain.mp3", frames);
  EXPECT_FALSE(ReadOutputStamp(work / "plain.mp3", OutputKind::RawMp3));
  EXPECT_EQ(MakerText(std::nullopt), "not made by Ondrix or by a version that recorded no source");
  EXPECT_FALSE(ReadOutputStamp(work / "missing.mp3", OutputKind::RawMp3));
  EXPECT_FALSE(ReadOutputStamp(work / "plain.mp3", OutputKind::Mp3Wave));  // not RIFF at all
}

}  // namespace
