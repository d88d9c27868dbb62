#include "wave/Id3Tags.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/privateframe.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tpropertymap.h>

namespace ondrix::wave {

void ReadId3Chunk(const std::uint8_t* Data, std::size_t Size, std::int64_t At, WaveTags& Tags,
                  std::vector<std::string>& Warnings) {
  TagLib::ByteVector Bytes(reinterpret_cast<const char*>(Data), static_cast<unsigned int>(Size));
  TagLib::ByteVectorStream stream(Bytes);
  TagLib::MPEG::File File(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
  TagLib::ID3v2::Tag* Tag = File.isValid() ? File.ID3v2Tag(false) : nullptr;
  if (Tag == nullptr || Tag->isEmpty()) {
    Warnings.push_back("the ID3 chunk at byte " + std::to_string(At) + " holds no readable ID3v2 tag");
    return;
  }
  const TagLib::PropertyMap Properties = Tag->properties();
  for (const auto& [Key, Values] : Properties) {
    if (!Values.isEmpty()) Tags.Add(Key.to8Bit(true), Values.front().to8Bit(true));
  }
}

namespace {

// The largest tag read back: an ID3v2 tag states its size in 28 bits.
constexpr std::size_t LongestTag = 10 + (1u << 28);

// The leading ID3v2 tag of a regular file, header included; empty without one.
std::vector<char> LeadingTag(const std::string& FileName) {
  const int Fd = open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (Fd < 0) return {};
  std::vector<char> Bytes(10);
  struct stat Info {};
  const auto ReadAll = [Fd](char* To, std::size_t Count) {
    while (Count > 0) {
      const ssize_t Got = read(Fd, To, Count);
      if (Got <= 0) return false;
      To += Got;
      Count -= static_cast<std::size_t>(Got);
    }
    return true;
  };
  bool Found = fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode) && ReadAll(Bytes.data(), 10) && Bytes[0] == 'I' &&
               Bytes[1] == 'D' && Bytes[2] == '3';
  if (Found) {
    std::size_t Size = 10;
    for (int i = 6; i < 10; ++i) Size = (Size - 10) * 128 + (static_cast<unsigned char>(Bytes[i]) & 0x7F) + 10;
    Found = Size <= LongestTag && static_cast<std::int64_t>(Size) <= Info.st_size;
    if (Found) {
      Bytes.resize(Size);
      Found = ReadAll(Bytes.data() + 10, Size - 10);
    }
  }
  close(Fd);
  if (!Found) Bytes.clear();
  return Bytes;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadId3PrivateFrame(const std::string& FileName, const std::string& Owner) {
  const std::vector<char> Tag = LeadingTag(FileName);
  if (Tag.empty()) return std::nullopt;
  TagLib::ByteVector Bytes(Tag.data(), static_cast<unsigned int>(Tag.size()));
  TagLib::ByteVectorStream stream(Bytes);
  TagLib::MPEG::File File(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
  TagLib::ID3v2::Tag* Id3 = File.isValid() ? File.ID3v2Tag(false) : nullptr;
  if (Id3 == nullptr) return std::nullopt;
  for (TagLib::ID3v2::Frame* Frame : Id3->frameList("PRIV")) {
    const auto* Private = dynamic_cast<TagLib::ID3v2::PrivateFrame*>(Frame);
    if (Private == nullptr || Private->owner().to8Bit(true) != Owner) continue;
    const TagLib::ByteVector Data = Private->data();
    return std::vector<std::uint8_t>(Data.begin(), Data.end());
  }
  return std::nullopt;
}

std::vector<std::uint8_t> RenderId3v24(const WaveTags& Tags, const std::vector<Id3Private>& Private) {
  if (Tags.Empty() && Private.empty()) return {};
  TagLib::PropertyMap Properties;
  for (const auto& [Key, Value] : Tags.Items())
    Properties.insert(TagLib::String(Key, TagLib::String::UTF8),
                      TagLib::StringList(TagLib::String(Value, TagLib::String::UTF8)));
  TagLib::ID3v2::Tag Tag;
  Tag.setProperties(Properties);
  for (const Id3Private& Item : Private) {
    auto* Frame = new TagLib::ID3v2::PrivateFrame();  // the tag owns its frames
    Frame->setOwner(TagLib::String(Item.Owner, TagLib::String::UTF8));
    Frame->setData(TagLib::ByteVector(reinterpret_cast<const char*>(Item.Data.data()),
                                      static_cast<unsigned int>(Item.Data.size())));
    Tag.addFrame(Frame);
  }
  const TagLib::ByteVector Bytes = Tag.render(TagLib::ID3v2::v4);
  return {Bytes.begin(), Bytes.end()};
}

}  // namespace ondrix::wave
