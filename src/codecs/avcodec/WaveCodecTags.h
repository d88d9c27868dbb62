// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wave format tags that the decoder module reads, each with the
// libavcodec codec that decodes it: the tags of the registered WAVE codecs
// (and a few that recorders use unregistered) for which libavcodec has a
// decoder. Tags are compared as they are, with no letter case folded.

#include <cstdint>  // before libavcodec's headers, which need UINT64_C

extern "C" {
#include <libavcodec/codec_id.h>
}

// The codec of a wave format tag; AV_CODEC_ID_NONE for a tag not listed.
AVCodecID CodecOfWaveTag(uint16_t tag);

struct WaveCodecTag {
  uint16_t tag;
  AVCodecID codec;
};

// Every listed tag, in ascending order.
const WaveCodecTag* WaveCodecTagsBegin();
const WaveCodecTag* WaveCodecTagsEnd();
