// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an encoding adds to the metadata a source carries into its outputs.
// UI thread.

#include <string>

#include "wave/WaveTags.h"

namespace ondrix::wave {
class WaveFileStream;
}  // namespace ondrix::wave

namespace ondrix::app {

// The name the encoder field of an output gives: Ondrix, its version and its
// encoder library ("Ondrix 1.0.0 with LAME3.100").
std::string OndrixEncoderName();

// The encoder field names Ondrix; what the source said of its own software
// (an INFO "ISFT", an ID3 "TSSE") stays as "SOURCE SOFTWARE". A source
// without metadata is left without.
void CarryEncoderTags(wave::WaveTags& Tags);

// The MPEG Layer-3 WAVE file being written keeps, after its data, the
// source's "LIST" chunk with its bytes as they were (or one made from Tags
// when the source had none) and its "bext" chunk, whose coding history gains
// a line for this encoding: kbitPerSec 0 for a variable bit rate.
void CarrySourceChunks(const wave::WaveTags& Tags, wave::WaveFileStream& Destination, unsigned KbitPerSec);

}  // namespace ondrix::app
