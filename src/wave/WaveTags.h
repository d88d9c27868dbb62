#pragma once
// The metadata of an audio file as texts under the names TagLib's property
// maps use: "TITLE", "ARTIST", "ALBUM", "DATE", "GENRE", "COMMENT",
// "TRACKNUMBER", ... Values are UTF-8. One thread at a time.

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
  // The value of a key, or empty.
  std::string Value(const std::string& Key) const;
  bool Empty() const { return fItems.empty(); }
  const std::vector<std::pair<std::string, std::string>>& Items() const { return fItems; }

 private:
  std::vector<std::pair<std::string, std::string>> fItems;
};

// A text field of a file: up to its first NUL, trailing blanks removed; taken
// as it is when it is valid UTF-8, else as Latin-1.
std::string TextOfField(const std::uint8_t* Data, std::size_t Size);

}  // namespace ondrix::wave
