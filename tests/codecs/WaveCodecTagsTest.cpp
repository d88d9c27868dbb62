// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder module's own table of wave format tags, held against
// libavformat's: every tag there whose codec has a decoder is in the table
// with that codec, unless it is only another letter case of a listed tag.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <iterator>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "codecs/avcodec/WaveCodecTags.h"

namespace {

AVCodecID LibavformatCodec(uint16_t tag) {
  const AVCodecTag* const tables[] = {avformat_get_riff_audio_tags(), nullptr};
  return av_codec_get_id(tables, tag);
}

// libavformat compares tags in both letter cases, byte by byte.
uint16_t UpperCase(uint16_t tag) { return uint16_t(std::toupper(tag & 0xFF) | std::toupper(tag >> 8) << 8); }

TEST(WaveCodecTags, AreSortedAndEachHasADecoder) {
  for (const WaveCodecTag* entry = WaveCodecTagsBegin(); entry != WaveCodecTagsEnd(); ++entry) {
    if (entry != WaveCodecTagsBegin()) {
      EXPECT_LT(std::prev(entry)->tag, entry->tag);
    }
    EXPECT_NE(avcodec_find_decoder(entry->codec), nullptr) << std::hex << entry->tag;
    EXPECT_EQ(CodecOfWaveTag(entry->tag), entry->codec) << std::hex << entry->tag;
  }
}

TEST(WaveCodecTags, AgreeWithLibavformat) {
  int listed = 0;
  for (unsigned tag = 0; tag <= 0xFFFF; ++tag) {
    const AVCodecID theirs = LibavformatCodec(uint16_t(tag));
    const AVCodecID ours = CodecOfWaveTag(uint16_t(tag));
    if (ours != AV_CODEC_ID_NONE) {
      ++listed;
      EXPECT_EQ(ours, theirs) << std::hex << tag;
      continue;
    }
    // The extensible format is read by its sub-format, never by this tag.
    if (theirs == AV_CODEC_ID_NONE || avcodec_find_decoder(theirs) == nullptr || tag == 0xFFFE) continue;
    bool caseOfListed = false;
    for (const WaveCodecTag* entry = WaveCodecTagsBegin(); entry != WaveCodecTagsEnd(); ++entry) {
      caseOfListed = caseOfListed || (UpperCase(entry->tag) == UpperCase(uint16_t(tag)) && entry->codec == theirs);
    }
    EXPECT_TRUE(caseOfListed) << std::hex << "0x" << tag << " (" << avcodec_get_name(theirs) << ") is missing";
  }
  EXPECT_EQ(listed, std::distance(WaveCodecTagsBegin(), WaveCodecTagsEnd()));
}

TEST(WaveCodecTags, AnUnlistedTagHasNoCodec) {
  for (uint16_t tag : {uint16_t(0x0000), uint16_t(0x0004), uint16_t(0x0141), uint16_t(0xFFFE), uint16_t(0xFFFF)}) {
    EXPECT_EQ(CodecOfWaveTag(tag), AV_CODEC_ID_NONE) << std::hex << tag;
  }
}

}  // namespace
