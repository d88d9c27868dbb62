// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ID3v2 tags through TagLib: the tag an "id3 " chunk of a WAVE file holds,
// and the ID3v2.4 tag that starts a raw MP3 file. TagLib writes the frames,
// their text encodings and the sizes. Any thread; no shared state.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wave/WaveTags.h"

namespace ondrix::wave {

// Adds the texts of the ID3v2 tag in Data (the chunk's data, bounded by the
// chunk) to Tags; a chunk that holds no readable tag adds a warning.
void ReadId3Chunk(const std::uint8_t* Data, std::size_t Size, std::int64_t At, WaveTags& Tags,
                  std::vector<std::string>& Warnings);

// A PRIV frame: the owner's identifier and its data.
struct Id3Private {
  std::string Owner;
  std::vector<std::uint8_t> Data;
};

// The whole ID3v2.4 tag for Tags and the private frames; empty when there
// are neither. The frames of the source's "id3 " chunk pass whole (but for
// private frames of the owners given, which the new ones replace); the texts
// of Tags are added where the chunk's tag does not say them, or says them
// otherwise. Dates that can be read without doubt are written in ISO 8601,
// others as "SOURCE DATE"; the roles of involved people are lower-case.
std::vector<std::uint8_t> RenderId3v24(const WaveTags& Tags, const std::vector<Id3Private>& Private = {});

// The data of the first PRIV frame of Owner in the ID3v2 tag that starts the
// file; none without one. Reads the tag alone (bounded), never through a link
// and never from what is not a regular file.
std::optional<std::vector<std::uint8_t>> ReadId3PrivateFrame(const std::string& FileName, const std::string& Owner);

}  // namespace ondrix::wave
