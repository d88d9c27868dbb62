// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/avcodec/WaveCodecTags.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr WaveCodecTag kTags[] = {
    {0x0001, AV_CODEC_ID_PCM_S16LE},      // PCM
    {0x0002, AV_CODEC_ID_ADPCM_MS},       // Microsoft ADPCM
    {0x0003, AV_CODEC_ID_PCM_F32LE},      // IEEE float
    {0x0006, AV_CODEC_ID_PCM_ALAW},       // A-law
    {0x0007, AV_CODEC_ID_PCM_MULAW},      // mu-law
    {0x000A, AV_CODEC_ID_WMAVOICE},       // Windows Media Audio Voice
    {0x0010, AV_CODEC_ID_ADPCM_IMA_OKI},  // OKI ADPCM
    {0x0011, AV_CODEC_ID_ADPCM_IMA_WAV},  // IMA (DVI) ADPCM
    {0x0014, AV_CODEC_ID_ADPCM_G726},     // Antex G.723 ADPCM
    {0x0017, AV_CODEC_ID_ADPCM_IMA_OKI},  // Dialogic OKI ADPCM
    {0x0020, AV_CODEC_ID_ADPCM_YAMAHA},   // Yamaha ADPCM
    {0x0022, AV_CODEC_ID_TRUESPEECH},     // DSP Group TrueSpeech
    {0x0031, AV_CODEC_ID_GSM_MS},         // GSM 6.10
    {0x0032, AV_CODEC_ID_GSM_MS},         // MSN Audio (GSM 6.10)
    {0x0038, AV_CODEC_ID_AMR_NB},         // AMR narrowband, unregistered
    {0x0040, AV_CODEC_ID_ADPCM_G726},     // Antex G.721 ADPCM
    {0x0042, AV_CODEC_ID_G723_1},         // G.723.1
    {0x0045, AV_CODEC_ID_ADPCM_G726},     // G.726 ADPCM
    {0x0050, AV_CODEC_ID_MP2},            // MPEG Layer-1 and -2
    {0x0055, AV_CODEC_ID_MP3},            // MPEG Layer-3
    {0x0057, AV_CODEC_ID_AMR_NB},         // AMR narrowband
    {0x0058, AV_CODEC_ID_AMR_WB},         // AMR wideband
    {0x0061, AV_CODEC_ID_ADPCM_IMA_DK4},  // Duck DK4 ADPCM
    {0x0062, AV_CODEC_ID_ADPCM_IMA_DK3},  // Duck DK3 ADPCM
    {0x0064, AV_CODEC_ID_ADPCM_G726},     // APICOM G.726 ADPCM
    {0x0069, AV_CODEC_ID_ADPCM_IMA_WAV},  // Voxware IMA ADPCM
    {0x0075, AV_CODEC_ID_METASOUND},      // Voxware MetaSound
    {0x0083, AV_CODEC_ID_G729},           // G.729
    {0x00FF, AV_CODEC_ID_AAC},            // AAC
    {0x0111, AV_CODEC_ID_G723_1},         // Vivo G.723
    {0x0130, AV_CODEC_ID_SIPR},           // Sipro ACELP.net
    {0x0135, AV_CODEC_ID_ACELP_KELVIN},   // Sipro ACELP.KELVIN
    {0x0160, AV_CODEC_ID_WMAV1},          // Windows Media Audio 1
    {0x0161, AV_CODEC_ID_WMAV2},          // Windows Media Audio 2
    {0x0162, AV_CODEC_ID_WMAPRO},         // Windows Media Audio Professional
    {0x0163, AV_CODEC_ID_WMALOSSLESS},    // Windows Media Audio Lossless
    {0x0165, AV_CODEC_ID_XMA1},           // Xbox 360 XMA
    {0x0166, AV_CODEC_ID_XMA2},           // Xbox 360 XMA2
    {0x0200, AV_CODEC_ID_ADPCM_CT},       // Creative ADPCM
    {0x0215, AV_CODEC_ID_DVAUDIO},        // DV audio
    {0x0216, AV_CODEC_ID_DVAUDIO},        // DV audio
    {0x0270, AV_CODEC_ID_ATRAC3},         // Sony ATRAC3
    {0x028E, AV_CODEC_ID_MSNSIREN},       // MSN Siren
    {0x028F, AV_CODEC_ID_ADPCM_G722},     // G.722 ADPCM
    {0x0401, AV_CODEC_ID_IMC},            // Intel Music Coder
    {0x0402, AV_CODEC_ID_IAC},            // Indeo Audio Coder
    {0x0500, AV_CODEC_ID_ON2AVC},         // On2 AVC
    {0x0501, AV_CODEC_ID_ON2AVC},         // On2 AVC
    {0x1500, AV_CODEC_ID_GSM_MS},         // GSM 6.10 (Soundspace)
    {0x1501, AV_CODEC_ID_TRUESPEECH},     // TrueSpeech (Soundspace)
    {0x1600, AV_CODEC_ID_AAC},            // MPEG-2/4 AAC (ADTS)
    {0x1602, AV_CODEC_ID_AAC_LATM},       // MPEG-4 AAC (LATM)
    {0x2000, AV_CODEC_ID_AC3},            // Dolby AC-3
    {0x2001, AV_CODEC_ID_DTS},            // DTS
    {0x2048, AV_CODEC_ID_SONIC},          // Sonic
    {0x4143, AV_CODEC_ID_AAC},            // Divio AAC
    {0x5346, AV_CODEC_ID_ADPCM_SWF},      // Flash ADPCM ("SF")
    {0x566F, AV_CODEC_ID_VORBIS},         // Ogg Vorbis ("Vo")
    {0x594A, AV_CODEC_ID_XAN_DPCM},       // Xan DPCM ("YJ")
    {0x6C75, AV_CODEC_ID_PCM_MULAW},      // mu-law ("ul")
    {0x706D, AV_CODEC_ID_AAC},            // AAC ("pm")
    {0x729A, AV_CODEC_ID_G729},           // G.729 (Lucent)
    {0xA100, AV_CODEC_ID_G723_1},         // G.723.1 (Comverse)
    {0xA106, AV_CODEC_ID_AAC},            // ISO/MPEG-4 AAC
    {0xA109, AV_CODEC_ID_SPEEX},          // Speex
    {0xF1AC, AV_CODEC_ID_FLAC},           // FLAC
};

}  // namespace

AVCodecID CodecOfWaveTag(uint16_t tag) {
  const auto found = std::lower_bound(std::begin(kTags), std::end(kTags), tag,
                                      [](const WaveCodecTag& e, uint16_t t) { return e.tag < t; });
  return found != std::end(kTags) && found->tag == tag ? found->codec : AV_CODEC_ID_NONE;
}

const WaveCodecTag* WaveCodecTagsBegin() { return std::begin(kTags); }
const WaveCodecTag* WaveCodecTagsEnd() { return std::end(kTags); }
