// SPDX-License-Identifier: GPL-3.0-or-later
#include "wave/MetadataChunks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>

namespace ondrix::wave {

namespace {

struct InfoName {
  const char* Id;
  const char* Key;
};

// The INFO texts that have an ID3v2 counterpart, with the property name
// TagLib gives it. ITRK and IPRT both name the track; ITRK is written. The
// source's software (ISFT) is no encoder of the MP3: it keeps a name of its own.
constexpr std::array<InfoName, 17> kInfoNames = {{
    {"INAM", "TITLE"},
    {"IART", "ARTIST"},
    {"IPRD", "ALBUM"},
    {"ICRD", "DATE"},
    {"IGNR", "GENRE"},
    {"ICMT", "COMMENT"},
    {"ITRK", "TRACKNUMBER"},
    {"IPRT", "TRACKNUMBER"},
    {"ICOP", "COPYRIGHT"},
    {"ISFT", "SOURCE SOFTWARE"},
    {"ITCH", "ENCODEDBY"},
    {"IENG", "ENGINEER"},
    {"ILNG", "LANGUAGE"},
    {"IMUS", "COMPOSER"},
    {"IWRI", "LYRICIST"},
    {"IPRO", "PRODUCER"},
    {"IMED", "MEDIA"},
}};

// INFO texts without an ID3v2 frame of their own: user-defined text frames
// named for what they hold. ISRC names the source's supplier, not a
// recording code.
constexpr std::array<InfoName, 18> kInfoOnlyNames = {{
    {"IARL", "ARCHIVAL LOCATION"},
    {"ISRC", "SOURCE SUPPLIER"},
    {"IKEY", "KEYWORDS"},
    {"ISBJ", "SUBJECT"},
    {"ISRF", "SOURCE FORM"},
    {"ICMS", "COMMISSIONED BY"},
    {"ISMP", "SMPTE TIME CODE"},
    {"IENC", "ENCODED BY"},
    {"IDIT", "DIGITIZATION DATE"},
    {"ICRP", "CROPPED"},
    {"IDIM", "DIMENSIONS"},
    {"IDPI", "DOTS PER INCH"},
    {"ILGT", "LIGHTNESS"},
    {"IPLT", "PALETTE SETTING"},
    {"ISHP", "SHARPNESS"},
    {"ISTR", "STARRING"},
    {"ISGN", "SECONDARY GENRE"},
    {"IRTD", "RATING"},
}};

// The property name for an INFO text: its counterpart's, its own, or, for an
// id no list names, "INFO" and the id; empty for an id that is no INFO id.
template <typename Match>
const InfoName* FindInfoName(Match Matches) {
  for (const InfoName& Name : kInfoNames)
    if (Matches(Name)) return &Name;
  for (const InfoName& Name : kInfoOnlyNames)
    if (Matches(Name)) return &Name;
  return nullptr;
}

std::string InfoKey(const std::string& Id) {
  if (const InfoName* Name = FindInfoName([&](const InfoName& N) { return Id == N.Id; })) return Name->Key;
  const bool Plain = std::all_of(Id.begin(), Id.end(), [](char C) {
    return std::isupper(static_cast<unsigned char>(C)) || std::isdigit(static_cast<unsigned char>(C));
  });
  return Plain ? "INFO " + Id : std::string();
}

std::uint32_t Le32(const std::uint8_t* P) {
  return static_cast<std::uint32_t>(P[0]) | static_cast<std::uint32_t>(P[1]) << 8 |
         static_cast<std::uint32_t>(P[2]) << 16 | static_cast<std::uint32_t>(P[3]) << 24;
}

std::string Offset(std::int64_t At) { return std::to_string(At); }

// Digits with a separator at each of the places At, all made Separator:
// "2024:05:17" as "2024-05-17"; empty when Text is not of that form.
std::string Normalised(const std::string& Text, std::size_t Length, std::initializer_list<std::size_t> At,
                       char Separator) {
  if (Text.size() != Length) return {};
  std::string Out = Text;
  for (std::size_t i = 0; i < Out.size(); ++i) {
    if (std::find(At.begin(), At.end(), i) != At.end())
      Out[i] = Separator;
    else if (!std::isdigit(static_cast<unsigned char>(Out[i])))
      return {};
  }
  return Out;
}

std::string IsoDate(const std::string& Text) { return Normalised(Text, 10, {4, 7}, '-'); }
std::string IsoTime(const std::string& Text) { return Normalised(Text, 8, {2, 5}, ':'); }

}  // namespace

void ReadInfoList(const std::uint8_t* Data, std::size_t Size, std::int64_t At, WaveTags& Tags,
                  std::vector<std::string>& Warnings) {
  std::size_t Pos = 0;
  while (Size - Pos >= 8) {
    const std::string Id(reinterpret_cast<const char*>(Data + Pos), 4);
    const std::uint32_t Length = Le32(Data + Pos + 4);
    const std::size_t Start = Pos + 8;
    if (Length > Size - Start) {
      Warnings.push_back("the INFO text \"" + Id + "\" in the \"LIST\" chunk at byte " + Offset(At) +
                         " runs past the end of its chunk; the texts from there on are skipped");
      return;
    }
    if (const std::string Key = InfoKey(Id); !Key.empty()) Tags.Add(Key, TextOfField(Data + Start, Length));
    Pos = Start + Length;
    if (Length % 2 == 1 && Pos < Size) ++Pos;  // the pad byte, when the chunk holds it
  }
  if (Pos != Size)
    Warnings.push_back("the \"LIST\" chunk at byte " + Offset(At) + " ends in " + std::to_string(Size - Pos) +
                       " bytes that are no INFO text");
}

void ReadBext(const std::uint8_t* Data, std::size_t Size, std::int64_t At, WaveTags& Tags,
              std::vector<std::string>& Warnings) {
  // Description 256, originator 32, originator reference 32, date 10, time 8,
  // time reference 8 (samples since midnight), then version, UMID, loudness
  // and reserved bytes up to 602, and the coding history to the end.
  constexpr std::size_t DescriptionAt = 0, OriginatorAt = 256, ReferenceAt = 288, DateAt = 320, TimeAt = 330,
                        FieldsEnd = 338, TimeReferenceAt = 338, HistoryAt = 602;
  if (Size < FieldsEnd)
    Warnings.push_back("the \"bext\" chunk at byte " + Offset(At) + " holds " + std::to_string(Size) +
                       " bytes, fewer than its fields need; only the whole fields are read");
  const auto Field = [&](std::size_t From, std::size_t Length) -> std::string {
    return From + Length <= Size ? TextOfField(Data + From, Length) : std::string();
  };
  // A description beside a comment of another chunk keeps a name of its own.
  const std::string Description = Field(DescriptionAt, 256);
  const std::string Comment = Tags.Value("COMMENT");
  Tags.Add(Comment.empty() || Comment == Description ? "COMMENT" : "DESCRIPTION", Description);
  Tags.Add("ENCODEDBY", Field(OriginatorAt, 32));
  Tags.Add("ORIGINATOR REFERENCE", Field(ReferenceAt, 32));
  if (Size >= TimeReferenceAt + 8) {
    std::uint64_t Reference = 0;
    for (int i = 7; i >= 0; --i) Reference = Reference << 8 | Data[TimeReferenceAt + static_cast<std::size_t>(i)];
    if (Reference != 0) Tags.Add("TIME REFERENCE", std::to_string(Reference));
  }
  if (Size > HistoryAt) Tags.Add("CODING HISTORY", TextOfField(Data + HistoryAt, Size - HistoryAt));
  const std::string DateText = Field(DateAt, 10);
  const std::string Date = IsoDate(DateText);
  if (!DateText.empty() && Date.empty())
    Warnings.push_back("the \"bext\" chunk at byte " + Offset(At) + " has an origination date \"" + DateText +
                       "\" that is no date");
  const std::string Time = IsoTime(Field(TimeAt, 8));
  const std::string Stamp = Date.empty() || Time.empty() ? Date : Date + "T" + Time;
  const std::string Dated = Tags.Value("DATE");
  Tags.Add(Dated.empty() || Dated == Stamp ? "DATE" : "ORIGINATION DATE", Stamp);
}

std::vector<std::uint8_t> InfoListBody(const WaveTags& Tags) {
  std::vector<std::uint8_t> Body;
  // Byte by byte: GCC 12 at -O3 takes a range insert here for an overflow (-Wstringop-overflow).
  const auto Put = [&](const std::string& Bytes) {
    for (const char Byte : Bytes) Body.push_back(static_cast<std::uint8_t>(Byte));
  };
  for (const auto& Item : Tags.Items()) {
    // Named references, not a structured binding: clang 14 lets no lambda capture a binding.
    const std::string& Key = Item.first;
    const std::string& Value = Item.second;
    const InfoName* Known = FindInfoName([&](const InfoName& N) { return Key == N.Key; });
    if (Known == nullptr) continue;
    const std::size_t Length = Value.size() + 1;
    if (Length > 0xFFFF) continue;  // a text that long is no INFO text
    if (Body.empty()) Put("INFO");
    Put(Known->Id);
    for (int i = 0; i < 4; ++i) Body.push_back(static_cast<std::uint8_t>(Length >> (8 * i)));
    Put(Value);
    Body.push_back(0);
    if (Length % 2 == 1) Body.push_back(0);
  }
  return Body;
}

}  // namespace ondrix::wave
