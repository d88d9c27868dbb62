/*
 * Converts between TWaveTags and ID3v2 bytes, with TagLib's PropertyMap as the common form in both
 * directions. Text crosses as UTF-8 both ways.
 */
#include "wave/Id3Tags.h"

#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tpropertymap.h>

void ReadId3Chunk(const std::uint8_t* Data, std::size_t Size, std::int64_t At, TWaveTags& Tags,
                  std::vector<std::string>& Warnings) {
  TagLib::ByteVector Bytes(reinterpret_cast<const char*>(Data), static_cast<unsigned int>(Size));
  TagLib::ByteVectorStream Stream(Bytes);
  // TagLib finds tags through a file object, so the chunk is presented as an in-memory MPEG file;
  // false skips the search for audio properties.
  TagLib::MPEG::File File(&Stream, TagLib::ID3v2::FrameFactory::instance(), false);
  // Passing false keeps TagLib from creating an empty tag when there is none.
  TagLib::ID3v2::Tag* Tag = File.isValid() ? File.ID3v2Tag(false) : nullptr;
  if (Tag == nullptr || Tag->isEmpty()) {
    Warnings.push_back("the ID3 chunk at byte " + std::to_string(At) + " holds no readable ID3v2 tag");
    return;
  }
  const TagLib::PropertyMap Properties = Tag->properties();
  for (const auto& [Key, Values] : Properties) {
    // Only the first value of a property with several is kept.
    if (!Values.isEmpty()) Tags.Add(Key.to8Bit(true), Values.front().to8Bit(true));
  }
}

std::vector<std::uint8_t> RenderId3v24(const TWaveTags& Tags) {
  if (Tags.Empty()) return {};
  TagLib::PropertyMap Properties;
  for (const auto& [Key, Value] : Tags.Items())
    Properties.insert(TagLib::String(Key, TagLib::String::UTF8),
                      TagLib::StringList(TagLib::String(Value, TagLib::String::UTF8)));
  TagLib::ID3v2::Tag Tag;
  Tag.setProperties(Properties);
  const TagLib::ByteVector Bytes = Tag.render(TagLib::ID3v2::v4);
  return {Bytes.begin(), Bytes.end()};
}
