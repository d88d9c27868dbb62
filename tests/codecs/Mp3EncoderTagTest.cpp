// SPDX-License-Identifier: GPL-3.0-or-later
// What the MPEG Layer-3 encoder states for the header frame, against the
// header frame libmp3lame writes itself for the same encoding; and its frames
// against libmp3lame's, which it must not change by asking for its figures.

#include <gtest/gtest.h>
#include <lame/lame.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "AcmTestSupport.h"
#include "codecs/Mp3Encoder.h"
#include "codecs/Mp3InfoFrame.h"

using namespace ondrix::codecs;

namespace {

struct Setting {
  uint32_t rate;
  uint16_t channels;
  unsigned kbit;  // 0: variable
  int vbrQuality;
  int quality;
};

std::string Name(const Setting& s) {
  return std::to_string(s.rate) + " Hz, " + std::to_string(s.channels) + " ch, " +
         (s.kbit != 0 ? std::to_string(s.kbit) + " kbit/s" : "V" + std::to_string(s.vbrQuality)) + ", q" +
         std::to_string(s.quality);
}

// libmp3lame called straight with the tag frame written, as its own
// command-line encoder does: the frames after it, and the tag frame.
struct LameOwn {
  std::vector<uint8_t> frames;
  std::vector<uint8_t> tagFrame;  // empty where it writes none
};

LameOwn EncodeWithLameTag(const std::vector<int16_t>& input, const Setting& s) {
  lame_t lame = lame_init();
  lame_set_num_channels(lame, s.channels);
  lame_set_in_samplerate(lame, int(s.rate));
  lame_set_out_samplerate(lame, int(s.rate));
  lame_set_mode(lame, s.channels == 1 ? MONO : JOINT_STEREO);
  if (s.kbit != 0) {
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, int(s.kbit));
  } else {
    lame_set_VBR(lame, vbr_mtrh);
    lame_set_VBR_quality(lame, float(s.vbrQuality));
  }
  lame_set_quality(lame, s.quality);
  lame_set_bWriteVbrTag(lame, 1);
  lame_set_findReplayGain(lame, 1);
  lame_set_write_id3tag_automatic(lame, 0);
  EXPECT_GE(lame_init_params(lame), 0);
  const int samples = int(input.size() / s.channels);
  std::vector<uint8_t> out(size_t(samples) * 5 / 4 + 7200 + 16384);
  std::vector<int16_t> copy = input;
  int made = s.channels == 2 ? lame_encode_buffer_interleaved(lame, copy.data(), samples, out.data(), int(out.size()))
                             : lame_encode_buffer(lame, copy.data(), copy.data(), samples, out.data(), int(out.size()));
  made += lame_encode_flush(lame, out.data() + made, int(out.size()) - made);
  out.resize(size_t(made));
  LameOwn own;
  std::vector<uint8_t> tag(2880);
  tag.resize(lame_get_lametag_frame(lame, tag.data(), tag.size()));
  lame_close(lame);
  own.frames.assign(out.begin() + std::ptrdiff_t(tag.size()), out.end());
  own.tagFrame = tag;
  return own;
}

class DrivenEncoder {
 public:
  explicit DrivenEncoder(const Setting& s)
      : fEncoder(Mp3Encoder::create(s.channels, s.rate, false, s.kbit, s.vbrQuality, s.quality)) {}

  std::vector<uint8_t> Encode(const std::vector<int16_t>& input) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> buffer(1 << 20);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(input.data());
    const uint32_t size = uint32_t(input.size() * 2);
    uint32_t used = 0, produced = 0;
    EXPECT_EQ(fEncoder->convert(bytes, size, buffer.data(), uint32_t(buffer.size()), 0, used, produced), 0u);
    EXPECT_EQ(used, size);
    out.insert(out.end(), buffer.begin(), buffer.begin() + produced);
    do {
      EXPECT_EQ(
          fEncoder->convert(nullptr, 0, buffer.data(), uint32_t(buffer.size()), ACM_STREAMCONVERTF_END, used, produced),
          0u);
      out.insert(out.end(), buffer.begin(), buffer.begin() + produced);
    } while (produced > 0);
    return out;
  }
  Mp3Encoder& encoder() { return *fEncoder; }

 private:
  std::unique_ptr<Mp3Encoder> fEncoder;
};

std::vector<Setting> settings() {
  std::vector<Setting> all;
  for (uint32_t rate : {8000u, 11025u, 12000u, 16000u, 22050u, 24000u, 32000u, 44100u, 48000u}) {
    for (uint16_t channels : {uint16_t(1), uint16_t(2)}) {
      all.push_back({rate, channels, suggestedBitrate(rate, channels), -1, 2});
      all.push_back({rate, channels, rate >= 32000 ? 32u : 8u, -1, 5});  // lame writes no frame
      all.push_back({rate, channels, highestBitrate(rate), -1, 5});
      all.push_back({rate, channels, 0, 4, 2});
      all.push_back({rate, channels, 0, 0, 5});
    }
  }
  return all;
}

TEST(Mp3EncoderTag, StatesWhatLibmp3lameWritesInItsOwnHeaderFrame) {
  int compared = 0, composedOnly = 0;
  for (const Setting& s : settings()) {
    SCOPED_TRACE(Name(s));
    // A tone that fades, so that the ReplayGain is no round figure.
    const std::vector<int16_t> input = tone(s.rate, s.channels, s.rate * 2 + 77, 440.0 * s.rate / 48000);
    DrivenEncoder driven(s);
    const std::vector<uint8_t> ours = driven.Encode(input);
    const LameOwn own = EncodeWithLameTag(input, s);
    EXPECT_EQ(ours, own.frames) << "asking for the figures changed the frames";

    const std::optional<Mp3EncoderTag> stated = Mp3EncoderTag::fromBytes(driven.encoder().encodingTag());
    const std::optional<Mp3EncoderTag> composed = Mp3EncoderTag::fromBytes(driven.encoder().encodingTagFromSettings());
    ASSERT_TRUE(stated);
    ASSERT_TRUE(composed);
    if (own.tagFrame.empty()) {
      EXPECT_EQ(stated->lame, composed->lame);
      ++composedOnly;
      continue;
    }
    const std::optional<Mp3EncoderTag> lame = Mp3EncoderTag::ofFrame(own.tagFrame.data(), own.tagFrame.size());
    ASSERT_TRUE(lame);
    EXPECT_EQ(stated->quality, lame->quality);
    EXPECT_EQ(stated->lame, lame->lame);
    // The figures from the settings agree with the library's own, field by
    // field, but for what the header frame works out from the audio.
    EXPECT_EQ(composed->quality, lame->quality);
    for (size_t i = 0; i < 36; ++i) {
      const bool fromAudio = (i >= 21 && i <= 23) || i >= 28 || (i >= 11 && i <= 14);
      // The source rate's code comes from the source, not the encoder.
      const uint8_t mask = i == 24 ? 0x3F : 0xFF;
      if (!fromAudio) {
        EXPECT_EQ(composed->lame[i] & mask, lame->lame[i] & mask) << "byte " << i;
      }
    }
    ++compared;
  }
  EXPECT_GT(compared, 60);
  EXPECT_GT(composedOnly, 5);
}

TEST(Mp3EncoderTag, TheHeaderFrameCarriesItWithOwnCountsAndTheSourceRate) {
  const Setting s{44100, 2, 128, -1, 2};
  const std::vector<int16_t> input = tone(s.rate, s.channels, s.rate * 3, 440.0);
  DrivenEncoder driven(s);
  const std::vector<uint8_t> frames = driven.Encode(input);
  const LameOwn own = EncodeWithLameTag(input, s);
  Mp3StreamSummary summary;
  summary.add(frames.data(), frames.size());
  Mp3InfoFacts facts;
  facts.samples = input.size() / 2;
  facts.encoder = mp3EncoderName();
  facts.sourceRate = 96000;
  facts.encoderTag = Mp3EncoderTag::fromBytes(driven.encoder().encodingTag());
  const auto frame = BuildInfoFrame(summary, facts, nullptr);
  ASSERT_TRUE(frame);
  // libmp3lame's own frame for the same audio: the same size and fields,
  // but for the source rate's code (96 kHz is "more than 48").
  ASSERT_EQ(frame->size(), own.tagFrame.size());
  const size_t lameAt = 4 + 32 + 120;
  for (size_t i = 0; i < frame->size(); ++i) {
    if (i >= lameAt + 34) continue;  // the frame's own CRC
    if (i == lameAt + 24) {
      EXPECT_EQ((*frame)[i] & 0x3F, own.tagFrame[i] & 0x3F);
      EXPECT_EQ((*frame)[i] >> 6, 3);
      continue;
    }
    if (i >= 4 + 32 + 16 && i < 4 + 32 + 116) {
      // libmp3lame's entries are the floor of the end of each frame: they
      // lie up to two steps above the nearest step to its start.
      EXPECT_NEAR((*frame)[i], own.tagFrame[i], 2) << "seek table entry " << i - 52;
      continue;
    }
    EXPECT_EQ((*frame)[i], own.tagFrame[i]) << "byte " << i;
  }
  EXPECT_TRUE(readInfoFrame(frame->data(), frame->size()));
}

}  // namespace
