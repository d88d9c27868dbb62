// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The raw ".mp3" file of an MPEG Layer-3 WAVE file. UI thread.
//
// The copy of an already compressed source is exactly the bytes of its "data"
// chunk, wherever the chunk starts. The raw file of a WAVE file Ondrix
// encoded itself starts with an ID3v2.4 tag (when there are tags) and a
// header frame that states its frames, bytes, seek table, encoder delay and
// end padding, so that players show its exact length and gapless decoders
// give back exactly the source's samples; the data chunk's bytes follow.
// Both read the source in blocks of 32767 bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "wave/WaveTags.h"

namespace ondrix::app {

// What Ondrix puts before the audio of a file it encoded.
struct EncodedMp3 {
  wave::WaveTags Tags;           // the source's metadata; no tag when empty
  int VbrQuality = -1;           // the variable bit rate's quality, -1 for a constant one
  int EncoderQuality = 5;        // LAME's quality: 5 quick, 2 slow
  std::uint32_t SourceRate = 0;  // the source's sample rate; 0: the stream's
  // What the encoder stated of the whole encoding (codecs/Mp3InfoFrame.h's
  // Mp3EncoderTag bytes); empty when it stated nothing.
  std::vector<std::uint8_t> EncodingTag;
  std::vector<std::uint8_t> sourceStamp;  // the data of the tag's PRIV frame of the source (SourceStamp.h)
};

// False, with *why saying what went wrong, when the source cannot be read as a
// WAVE file, the target would be the source itself, or a read, write or close
// failed; a target already begun is left as it is. head: bytes written
// before the data (the tag of a copy).
bool ExtractRawMp3(const std::string& sourceName, const std::string& targetName, std::string* why,
                   const std::vector<std::uint8_t>& head = {});

// The same with the tag and the header frame before the data. When the data
// cannot be described by a header frame (it is not whole MPEG Layer-3 frames),
// the file is written without one and *warning says why.
bool ExtractRawMp3(const std::string& sourceName, const std::string& targetName, const EncodedMp3& encoded,
                   std::string* why, std::string* warning);

}  // namespace ondrix::app
