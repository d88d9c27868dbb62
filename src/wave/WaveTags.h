// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The metadata of an audio file as texts under the names TagLib's property
// maps use: "TITLE", "ARTIST", "ALBUM", "DATE", "GENRE", "COMMENT",
// "TRACKNUMBER", ... Values are UTF-8; a name TagLib gives no frame of its own
// becomes a user-defined text frame (TXXX) of that name. Beside them, the
// source's metadata chunks as they were, for outputs that keep them whole.
// One thread at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ondrix::wave {

class WaveTags {
 public:
  // The first value given for a key stays; empty values are dropped.
  void Add(const std::string& Key, const std::string& Value);
  // Gives the key this value whatever it had; an empty value removes it.
  void Set(const std::string& Key, const std::string& Value);
  // The value of a key, or empty.
  std::string Value(const std::string& Key) const;
  bool Empty() const { return fItems.empty(); }
  const std::vector<std::pair<std::string, std::string>>& Items() const { return fItems; }

  // The data of the source's first chunk of that id ("LIST" of INFO, "bext",
  // "id3 " with a readable tag), as the file held it; the first one stays.
  void KeepChunk(const std::string& Id, std::vector<std::uint8_t> Data);
  // None when the source had no such chunk.
  const std::vector<std::uint8_t>* chunk(const std::string& Id) const;

 private:
  std::vector<std::pair<std::string, std::string>> fItems;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> fChunks;
};

// A text field of a file: up to its first NUL, trailing blanks removed; taken
// as it is when it is valid UTF-8, else as Latin-1.
std::string TextOfField(const std::uint8_t* Data, std::size_t Size);

}  // namespace ondrix::wave
