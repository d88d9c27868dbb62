// SPDX-License-Identifier: GPL-3.0-or-later
#include "wave/Id3Tags.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <memory>
#include <optional>

#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/privateframe.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>

#include "wave/TagDates.h"

namespace ondrix::wave {

void ReadId3Chunk(const std::uint8_t* Data, std::size_t Size, std::int64_t At, WaveTags& Tags,
                  std::vector<std::string>& Warnings) {
  TagLib::ByteVector Bytes(reinterpret_cast<const char*>(Data), static_cast<unsigned int>(Size));
  TagLib::ByteVectorStream stream(Bytes);
  // The last argument turns off the search for audio properties, since the bytes are a tag without
  // audio. File reads through stream, which therefore has to outlive it.
  TagLib::MPEG::File File(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
  TagLib::ID3v2::Tag* Tag = File.isValid() ? File.ID3v2Tag(false) : nullptr;
  if (Tag == nullptr || Tag->isEmpty()) {
    Warnings.push_back("the ID3 chunk at byte " + std::to_string(At) + " holds no readable ID3v2 tag");
    return;
  }
  const TagLib::PropertyMap Properties = Tag->properties();
  for (const auto& [Key, Values] : Properties) {
    // A property may hold several values, of which Tags gets the first. The others survive in the
    // chunk kept below.
    if (!Values.isEmpty()) Tags.Add(Key.to8Bit(true), Values.front().to8Bit(true));
  }
  // The raw bytes are kept under the key that RenderId3v24 looks up, so it can start from this
  // tag. A chunk without a readable tag has returned before this point.
  Tags.KeepChunk("id3 ", std::vector<std::uint8_t>(Data, Data + Size));
}

namespace {

// TagLib names the roles of the involved people as its property keys do;
// the frame's roles are lower-case words ("engineer", "producer").
void LowerCaseRoles(TagLib::ID3v2::Tag& Tag) {
  for (TagLib::ID3v2::Frame* Frame : Tag.frameList("TIPL")) {
    auto* People = dynamic_cast<TagLib::ID3v2::TextIdentificationFrame*>(Frame);
    if (People == nullptr) continue;
    TagLib::StringList Fields = People->fieldList();
    // The fields alternate between a role and a name, starting with a role, so only the fields at
    // 0, 2, 4 and so on are lowered and the names keep their case.
    bool Role = true;
    for (TagLib::String& Field : Fields) {
      if (Role) {
        std::string Text = Field.to8Bit(true);
        // The cast matters because tolower is undefined for negative values, which the bytes of
        // non-ASCII UTF-8 text can be where char is signed.
        for (char& C : Text) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
        Field = TagLib::String(Text, TagLib::String::UTF8);
      }
      Role = !Role;
    }
    People->setText(Fields);
  }
}

// The largest tag read back: an ID3v2 tag states its size in 28 bits.
constexpr std::size_t LongestTag = 10 + (1u << 28);

// The leading ID3v2 tag of a regular file, header included; empty without one.
std::vector<char> LeadingTag(const std::string& FileName) {
  // O_NONBLOCK keeps a FIFO at this name from stalling the open, and O_NOFOLLOW makes the open
  // fail on a symbolic link. The file type is checked afterwards on the descriptor, so it is that
  // of the very file being read.
  const int Fd = open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (Fd < 0) return {};
  std::vector<char> Bytes(10);
  struct stat Info {};
  const auto ReadAll = [Fd](char* To, std::size_t Count) {
    while (Count > 0) {
      const ssize_t Got = read(Fd, To, Count);
      // read may deliver less than asked, hence the loop. An end of file before Count bytes counts
      // as failure, so a truncated tag is not returned.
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
    // Each size byte carries 7 bits and the stated size leaves out the 10-byte header, so each
    // round takes the 10 off, shifts and adds it back. Bytes 0, 0, 2, 1 give a body of 2 * 128 + 1
    // = 257 and a Size of 267.
    for (int i = 6; i < 10; ++i) Size = (Size - 10) * 128 + (static_cast<unsigned char>(Bytes[i]) & 0x7F) + 10;
    // The stated size is held against the real file size before the resize, so a header that
    // claims more than the file holds causes no large allocation.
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
    // Frames of other owners are passed over and the first match wins. A matching frame without
    // data gives an empty vector, which differs from the nullopt for no match.
    if (Private == nullptr || Private->owner().to8Bit(true) != Owner) continue;
    const TagLib::ByteVector Data = Private->data();
    return std::vector<std::uint8_t>(Data.begin(), Data.end());
  }
  return std::nullopt;
}

std::vector<std::uint8_t> RenderId3v24(const WaveTags& Tags, const std::vector<Id3Private>& Private) {
  const std::vector<std::uint8_t>* chunk = Tags.chunk("id3 ");
  if (Tags.Empty() && chunk == nullptr && Private.empty()) return {};
  // The source's own tag is the start, so that its frames pass whole:
  // pictures, lyrics and comments with their languages and descriptions.
  TagLib::ID3v2::Tag Own;
  // Tag points either to Own or into File. File, stream and Bytes are therefore declared at this
  // level, as they must live until the tag is rendered, and in this order, so that File is
  // destroyed before the stream it uses.
  TagLib::ID3v2::Tag* Tag = &Own;
  TagLib::ByteVector Bytes;
  std::unique_ptr<TagLib::ByteVectorStream> stream;
  std::unique_ptr<TagLib::MPEG::File> File;
  if (chunk != nullptr) {
    Bytes = TagLib::ByteVector(reinterpret_cast<const char*>(chunk->data()), static_cast<unsigned int>(chunk->size()));
    stream = std::make_unique<TagLib::ByteVectorStream>(Bytes);
    File = std::make_unique<TagLib::MPEG::File>(stream.get(), TagLib::ID3v2::FrameFactory::instance(), false);
    if (File->isValid() && File->ID3v2Tag(false) != nullptr) Tag = File->ID3v2Tag(false);
  }
  // Only what the tag does not say yet, or says otherwise, is written anew.
  TagLib::PropertyMap Properties = Tag->properties();
  // Only the first value is compared. If the chunk's tag lists "A" and "B" for a key and Tags says
  // "A", both stay; if Tags says "C", the whole list becomes "C".
  for (const auto& [Key, Value] : Tags.Items()) {
    const TagLib::String Name(Key, TagLib::String::UTF8);
    const TagLib::String Text(Value, TagLib::String::UTF8);
    if (!Properties.contains(Name) || Properties[Name].isEmpty() || Properties[Name].front() != Text)
      Properties.replace(Name, TagLib::StringList(Text));
  }
  // A date that can be read without doubt is a time stamp; any other stays
  // a text of its own.
  if (Properties.contains("DATE") && !Properties["DATE"].isEmpty()) {
    const std::string Date = Properties["DATE"].front().to8Bit(true);
    if (const std::optional<std::string> Iso = IsoDateOf(Date)) {
      Properties.replace("DATE", TagLib::StringList(TagLib::String(*Iso, TagLib::String::UTF8)));
    } else {
      // DATE has to go, or the doubtful text would still be written as a time stamp next to SOURCE
      // DATE.
      Properties.erase("DATE");
      Properties.replace("SOURCE DATE", TagLib::StringList(TagLib::String(Date, TagLib::String::UTF8)));
    }
  }
  Tag->setProperties(Properties);
  // This must follow setProperties, which can build the TIPL frame anew with TagLib's upper-case
  // role names.
  LowerCaseRoles(*Tag);
  // The private frames given replace the source's own of the same owners.
  for (const Id3Private& Item : Private) {
    const TagLib::String Owner(Item.Owner, TagLib::String::UTF8);
    // The loop runs over its own copy of the list, because removeFrame changes the tag's list. If
    // Private names one owner twice, the later item removes the frame added for the earlier one.
    const TagLib::ID3v2::FrameList Frames = Tag->frameList("PRIV");
    for (TagLib::ID3v2::Frame* Frame : Frames) {
      const auto* Old = dynamic_cast<TagLib::ID3v2::PrivateFrame*>(Frame);
      if (Old != nullptr && Old->owner() == Owner) Tag->removeFrame(Frame);
    }
    auto* Frame = new TagLib::ID3v2::PrivateFrame();  // the tag owns its frames
    Frame->setOwner(Owner);
    Frame->setData(TagLib::ByteVector(reinterpret_cast<const char*>(Item.Data.data()),
                                      static_cast<unsigned int>(Item.Data.size())));
    Tag->addFrame(Frame);
  }
  // Rendering comes last, when texts, roles and private frames are all in place, and the result
  // includes the tag header.
  const TagLib::ByteVector Rendered = Tag->render(TagLib::ID3v2::v4);
  return {Rendered.begin(), Rendered.end()};
}

}  // namespace ondrix::wave
