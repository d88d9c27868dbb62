#pragma once
// ID3v2 tags through TagLib: the tag an "id3 " chunk of a WAVE file holds,
// and the ID3v2.4 tag that starts a raw MP3 file. TagLib writes the frames,
// their text encodings and the sizes. Any thread; no shared state.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wave/WaveTags.h"

// Adds the texts of the ID3v2 tag in Data (the chunk's data, bounded by the
// chunk) to Tags; a chunk that holds no readable tag adds a warning.
void ReadId3Chunk(const std::uint8_t* Data, std::size_t Size, std::int64_t At, TWaveTags& Tags,
                  std::vector<std::string>& Warnings);

// The whole ID3v2.4 tag for Tags; empty when there are none.
std::vector<std::uint8_t> RenderId3v24(const TWaveTags& Tags);
