// SPDX-License-Identifier: GPL-3.0-or-later
// The source's metadata in Ondrix's outputs: LIST/INFO, BWF "bext" and an
// embedded ID3 tag read from WAVE files that other programs and the test's own
// writer made, carried into the raw .mp3 as ID3v2.4 and into the WAVE output
// as LIST/INFO, and read back with TagLib and ffprobe. Malformed metadata is
// skipped with a warning.
#include <gtest/gtest.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/unsynchronizedlyricsframe.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "RawMp3Support.h"

namespace fs = std::filesystem;

namespace {

// Appends v with its lowest byte first, the order RIFF files use, whatever the host's own byte
// order is: 44100 (0xAC44) becomes 44 AC 00 00.
void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The size field counts the body alone. A body of odd length gets a zero byte behind it,
// uncounted, so that the next chunk starts at an even offset: "abc" gives 8 + 3 + 1 = 12 bytes
// with a size of 3. Passing pad = false leaves that byte out, for the tests of malformed files.
std::string chunk(const std::string& id, const std::string& body, bool pad = true) {
  std::string out = id;
  Put32(out, static_cast<std::uint32_t>(body.size()));
  out += body;
  if (pad && body.size() % 2 == 1) out += '\0';
  return out;
}

// An INFO text as most writers store it: the text and its NUL.
std::string Info(const std::string& id, const std::string& text) { return chunk(id, text + '\0'); }

// Makes a text exactly size bytes long: a shorter one is filled up with NULs, a longer one is cut.
// A ten-character date fills its field, with no NUL behind it.
std::string Field(const std::string& text, std::size_t size) {
  std::string field = text;
  field.resize(size, '\0');
  return field;
}

// The broadcast extension of a BWF file: description, originator, its
// reference, the origination date and time, then the rest left zero.
std::string Bext(const std::string& description, const std::string& originator, const std::string& date,
                 const std::string& time) {
  // The fields end at 256 + 32 + 32 + 10 + 8 = 338, where the 8-byte time reference starts, and
  // the zeros reach to 602, the end of the fixed part. Callers write at 338 and append coding
  // history at 602, so the widths must keep these sums.
  return Field(description, 256) + Field(originator, 32) + Field("REF1", 32) + Field(date, 10) + Field(time, 8) +
         std::string(602 - 338, '\0');
}

// A WAVE file of one second of 16-bit mono tone at 44100 Hz with the given
// chunks before and after its data, as a BWF writer lays it out.
void WriteWave(const TempFolder& folder, const std::string& name, const std::string& before,
               const std::string& after = {}) {
  std::string fmt;
  // Each outer word holds two 16-bit fields, low half first: 0x00010001 is format 1 (PCM) and 1
  // channel, 0x00100002 is 2 bytes per sample frame and 16 bits. Between them stand the sample
  // rate and the byte rate, 44100 * 2 = 88200.
  for (std::uint32_t v : {0x00010001u, 44100u, 88200u, 0x00100002u}) Put32(fmt, v);
  std::string data;
  // The sine peaks at 16384, half of full scale. 44100 samples of two bytes make 88200 bytes, an
  // even count, so the data chunk needs no pad byte and the chunks after it start right behind it.
  for (int i = 0; i < 44100; ++i) {
    const auto sample = static_cast<std::int16_t>(16384 * std::sin(2 * M_PI * 330.0 * i / 44100));
    // The low byte goes first. The mask keeps just eight bits, so negative samples come out in
    // two's complement without their sign spreading.
    data += static_cast<char>(sample & 0xFF);
    data += static_cast<char>((sample >> 8) & 0xFF);
  }
  // The "WAVE" word is part of what the RIFF size counts, which is thus the file's length less 8.
  // It is taken from the bytes really present, so it stays true even when a chunk in before or
  // after states a wrong size of its own.
  const std::string body = "WAVE" + chunk("fmt ", fmt) + before + chunk("data", data) + after;
  // Put32 can only append to a named string, so the lambda builds the four size bytes in one and
  // returns it for use within the expression.
  folder.Write(name, "RIFF" + std::string([&] {
                       std::string size;
                       Put32(size, static_cast<std::uint32_t>(body.size()));
                       return size;
                     }()) +
                         body);
}

// The properties TagLib reads from the ID3v2 tag of a raw MP3 file; its
// version in *version.
std::map<std::string, std::string> Id3Of(const std::string& file, unsigned* version = nullptr) {
  // Without an ID3v2 tag the map is empty and *version is left as the caller set it.
  std::map<std::string, std::string> tags;
  // The second argument tells TagLib not to read the audio properties; the tag is all that is
  // wanted here.
  TagLib::MPEG::File mp3(file.c_str(), false);
  // With false TagLib gives null for a file without such a tag instead of creating an empty one,
  // so a missing tag can be told from an empty one.
  TagLib::ID3v2::Tag* tag = mp3.ID3v2Tag(false);
  if (tag == nullptr) return tags;
  if (version != nullptr) *version = tag->header()->majorVersion();
  // Of a property with several values just the first is kept. to8Bit(true) gives UTF-8, the
  // encoding of the texts the tests compare with.
  for (const auto& [key, values] : tag->properties()) tags[key.to8Bit(true)] = values.front().to8Bit(true);
  return tags;
}

std::string FfprobeTag(const std::string& file, const std::string& key) {
  // nw=1 and nk=1 strip the section wrapper and the key, so that the bare value is printed. A tag
  // the file lacks gives an empty string.
  std::string value =
      Capture("ffprobe -v error -show_entries format_tags=" + key + " -of default=nw=1:nk=1 " + ShellQuote(file));
  while (!value.empty() && value.back() == '\n') value.pop_back();
  // The line ends are gone by now, so callers can compare with the plain text.
  return value;
}

TEST(RawMp3Tags, FromAFileFfmpegWroteReadBackByTagLibAndFfprobe) {
  // The length check and mp3val near the end need these tools, so the test is skipped rather than
  // failed where they are missing.
  if (!HaveTools()) GTEST_SKIP() << "ffmpeg, mpg123 or mp3val missing";
  TempFolder work;
  // ffmpeg stores the texts as UTF-8 in a LIST/INFO chunk and adds its own library name as the
  // software. Two channels are asked for because the sine source is mono and the length check
  // below expects stereo.
  ASSERT_EQ(std::system(("cd " + ShellQuote(work.Path()) +
                         " && ffmpeg -v error -f lavfi -i sine=f=330:d=1 -ac 2 -metadata 'title=Grüße aus Köln' "
                         "-metadata artist=Björk -metadata album='Test Album' -metadata date=2024 song.wav")
                            .c_str()),
            0);
  const ProgramRun run = RunOndrix(work.Path(), {"song.wav", "--outputboth"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Zero is no ID3v2 version in use, so if no tag is found the check for 4 fails.
  unsigned version = 0;
  const auto tags = Id3Of(work / "song!!s.mp3", &version);
  EXPECT_EQ(version, 4u);
  // at() throws on a missing key, which ends the test there instead of comparing with an empty
  // text.
  EXPECT_EQ(tags.at("TITLE"), "Grüße aus Köln");
  EXPECT_EQ(tags.at("ARTIST"), "Björk");
  EXPECT_EQ(tags.at("ALBUM"), "Test Album");
  EXPECT_EQ(tags.at("DATE"), "2024");
  // The encoder is Ondrix; ffmpeg, which made the source, is its software.
  EXPECT_EQ(tags.at("ENCODING").rfind("Ondrix ", 0), 0u) << tags.at("ENCODING");
  // rfind from position 0 can match only at the start of the text, so this is a test of the prefix
  // and leaves the version number behind it open.
  EXPECT_EQ(tags.at("SOURCE SOFTWARE").rfind("Lavf", 0), 0u) << tags.at("SOURCE SOFTWARE");
  EXPECT_EQ(FfprobeTag(work / "song!!s.mp3", "title"), "Grüße aus Köln");
  EXPECT_EQ(FfprobeTag(work / "song!!s.mp3", "artist"), "Björk");
  // The WAVE output is read as well, since its title comes through LIST/INFO and not through an
  // ID3 tag.
  EXPECT_EQ(FfprobeTag(work / "song!.wav", "title"), "Grüße aus Köln");
  // One second at 44100 Hz is 44100 samples per channel, in stereo; the last argument is false
  // because the source is already at the output's rate.
  ExpectExactLength(work / "song!.wav", work / "song!!s.mp3", 44100, 2, false);
  EXPECT_EQ(Capture("mp3val " + ShellQuote(work / "song!!s.mp3")).find("WARNING"), std::string::npos);
}

// Its tag holds what identifies its source, and no texts.
TEST(RawMp3Tags, ASourceWithoutMetadataGivesATagOfItsSourceAlone) {
  if (!HaveTools()) GTEST_SKIP() << "ffmpeg, mpg123 or mp3val missing";
  TempFolder work;
  // With -n sox takes no input file and makes the tone itself. No title or comment is asked for on
  // the command line.
  ASSERT_EQ(
      std::system(
          ("cd " + ShellQuote(work.Path()) + " && sox -n -r 44100 -c 2 -b 16 plain.wav synth 1 sine 330").c_str()),
      0);
  const ProgramRun run = RunOndrix(work.Path(), {"plain.wav", "--outputboth"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::uint8_t> raw = FileBytes(work / "plain!!s.mp3");
  // The search is confined to the tag's own bytes, so a frame name that turns up by chance in the
  // audio cannot count.
  const std::string tag(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(Id3Length(raw)));
  EXPECT_TRUE(Contains(tag, "PRIV")) << tag;
  // The path is compared with its links resolved, since the temporary folder itself may be reached
  // through a link.
  EXPECT_TRUE(Contains(tag, "path=" + std::filesystem::weakly_canonical(work / "plain.wav").string())) << tag;
  // TIT2 would be a title and TXXX a text under a free name. Neither may appear, not even empty.
  EXPECT_FALSE(Contains(tag, "TIT2") || Contains(tag, "TXXX")) << tag;
  // An MPEG frame starts with eleven set bits, so its first byte is 0xFF. Finding it right here
  // shows that the tag's stated length ends exactly where the audio begins.
  EXPECT_EQ(AfterId3(raw).front(), 0xFF);
  // With no texts to carry, the LIST chunk is left out altogether rather than written empty.
  EXPECT_FALSE(Find(Chunks(FileBytes(work / "plain!.wav")), "LIST"));
}

TEST(RawMp3Tags, BroadcastWaveAndInfoInLatin1AndUtf8) {
  TempFolder work;
  // One LIST holds both encodings: \xe9 before a blank is not valid UTF-8, so the title can only
  // be Latin-1, while \xc3\xab is the UTF-8 form of ë. The encoding must be found for each text by
  // itself, as one choice for the whole chunk would spoil one of the two names.
  const std::string infoBody = "INFO" + Info("INAM", "Caf\xe9 M\xfcller") + Info("IART", "Zo\xc3\xab") +
                               Info("ITRK", "7") + Info("ICMT", "Take two") + Info("ICRD", "2023-04-05") +
                               Info("ISFT", "Field Recorder 2.1") + Info("IENG", "Ann");
  std::string bext = Bext("Morning interview", "Field Recorder", "2023-04-05", "06:07:08");
  // 1000000 is 0x0F4240, stored low byte first as 40 42 0F. The explicit length of 8 is needed
  // because the string would otherwise end at the first NUL.
  bext.replace(338, 8, std::string("\x40\x42\x0f\0\0\0\0\0", 8));  // time reference 1000000 samples
  // The coding history starts behind the fixed 602 bytes and has no set length; each line of it
  // ends in CR LF.
  bext += "A=PCM,F=44100,W=16,M=mono,T=Field Recorder\r\n";
  // The two chunks stand on either side of the data here, whereas the output is expected to hold
  // both behind it, LIST first.
  WriteWave(work, "bwf.wav", chunk("bext", bext), chunk("LIST", infoBody));
  const ProgramRun run = RunOndrix(work.Path(), {"bwf.wav", "--outputboth", "--mono"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The map is not const because operator[] is used on it: a missing tag reads as an empty text
  // and fails its own check, while the rest are still compared.
  auto tags = Id3Of(work / "bwf!!s.mp3");
  EXPECT_EQ(tags["TITLE"], "Café Müller");
  EXPECT_EQ(tags["ARTIST"], "Zoë");
  EXPECT_EQ(tags["TRACKNUMBER"], "7");
  EXPECT_EQ(tags["COMMENT"], "Take two");
  // Beside INFO's comment and date, the broadcast extension keeps its own.
  EXPECT_EQ(tags["DESCRIPTION"], "Morning interview");
  // Both chunks name a program. The extension's originator becomes the encoding person or body,
  // and INFO's software, the more exact "Field Recorder 2.1", goes to SOURCE SOFTWARE below.
  EXPECT_EQ(tags["ENCODEDBY"], "Field Recorder");
  EXPECT_EQ(tags["ORIGINATOR REFERENCE"], "REF1");
  EXPECT_EQ(tags["TIME REFERENCE"], "1000000");
  // The text is expected without the CR LF that ends the line in the chunk.
  EXPECT_EQ(tags["CODING HISTORY"], "A=PCM,F=44100,W=16,M=mono,T=Field Recorder");
  EXPECT_EQ(tags["DATE"], "2023-04-05");
  // TagLib shows the ID3v2.4 time stamp's "T" as a blank.
  EXPECT_EQ(tags["ORIGINATION DATE"], "2023-04-05T06:07:08");
  EXPECT_EQ(tags["ENCODING"].rfind("Ondrix ", 0), 0u) << tags["ENCODING"];
  EXPECT_NE(tags["ENCODING"].find("LAME"), std::string::npos);
  EXPECT_EQ(tags["SOURCE SOFTWARE"], "Field Recorder 2.1");
  // Its role is the lower-case word ("engineer"), which this TagLib reads
  // back only as a frame of its own.
  if (std::system("/usr/bin/python3 -c 'import mutagen' 2>/dev/null") == 0) {
    // The frame is read through mutagen's own list of role and name pairs, where mutagen is
    // installed; the other checks do not depend on it.
    EXPECT_EQ(
        Capture("/usr/bin/python3 -c 'import sys, mutagen.id3; print(mutagen.id3.ID3(sys.argv[1])[\"TIPL\"].people)' " +
                ShellQuote(work / "bwf!!s.mp3")),
        "[['engineer', 'Ann']]\n");
  }
  EXPECT_EQ(FfprobeTag(work / "bwf!!s.mp3", "encoder").rfind("Ondrix ", 0), 0u);
  // The WAVE output keeps its 72-byte header; after its data come the
  // source's LIST chunk with its bytes as they were (Latin-1 stays Latin-1)
  // and its bext chunk with a line of coding history for this encoding.
  const std::vector<std::uint8_t> wave = FileBytes(work / "bwf!.wav");
  const std::vector<Chunk> chunks = Chunks(wave);
  // This stops the test before the fixed indexes up to 4 could reach past the end of the list.
  ASSERT_GE(chunks.size(), 5u);
  EXPECT_EQ(chunks[2].Id, "data");
  // At is the offset of a chunk's body, behind its 8-byte head, so the data chunk's own head is
  // part of the 72.
  EXPECT_EQ(chunks[2].At, 72u);
  ASSERT_EQ(chunks[3].Id, "LIST");
  EXPECT_EQ(std::string(wave.begin() + static_cast<long>(chunks[3].At),
                        wave.begin() + static_cast<long>(chunks[3].At + chunks[3].Size)),
            infoBody);
  ASSERT_EQ(chunks[4].Id, "bext");
  const std::string kept(wave.begin() + static_cast<long>(chunks[4].At),
                         wave.begin() + static_cast<long>(chunks[4].At + chunks[4].Size));
  // The fixed part must come back byte for byte, the time reference included; only the history
  // behind it may grow.
  EXPECT_EQ(kept.substr(0, 602), bext.substr(0, 602));
  const std::string history = kept.substr(602);
  // The source's own line stays first and the new one follows it. B=64 is the bit rate that
  // Automatic picks for mono at 44100 Hz. The match ends at "Ondrix " because a version follows.
  EXPECT_EQ(history.rfind("A=PCM,F=44100,W=16,M=mono,T=Field Recorder\r\nA=MPEG1L3,F=44100,B=64,M=mono,T=Ondrix ", 0),
            0u)
      << history;
  // The added line is closed in the same way as the one before it, so yet another program can
  // append its own.
  EXPECT_EQ(history.substr(history.size() - 2), "\r\n");
  if (std::system("command -v exiftool >/dev/null") == 0) {
    // The chunk still holds Latin-1 bytes, and exiftool, where installed, is expected to print
    // them as UTF-8.
    EXPECT_EQ(Capture("exiftool -s3 -Title " + ShellQuote(work / "bwf!.wav")), "Café Müller\n");
  }
  ExpectTone(DataChunk(work / "bwf!.wav"), 1.0, 44100, 1, 1);
}

TEST(RawMp3Tags, InfoTextsWithoutAnId3FrameAndDatesAndRoles) {
  // One way of writing a date, with the two places it may end up in. In this table just one of
  // date and source is filled for each entry.
  struct DateCase {
    const char* written;
    const char* date;    // TagLib's reading of the time stamp; empty: none
    const char* source;  // kept as written; empty: none
  };
  // Dates with the year first, dotted dates with the day first and a bare year become a time
  // stamp. A slashed date with the year last is not turned round, even where, as in 05/17/2024, 17
  // can be no month: it is kept as text, like "Spring 1999".
  const std::vector<DateCase> dates = {
      {"2024-05-17", "2024-05-17", ""}, {"2024/05/17", "2024-05-17", ""},
      {"17.05.2024", "2024-05-17", ""}, {"2024", "2024", ""},
      {"05/17/2024", "", "05/17/2024"}, {"Spring 1999", "", "Spring 1999"},
  };
  // Each date gets a folder and a run of its own. The other texts are the same every time, so they
  // must survive whatever becomes of the date.
  for (const DateCase& d : dates) {
    SCOPED_TRACE(d.written);
    TempFolder work;
    WriteWave(work, "info.wav",
              chunk("LIST", "INFO" + Info("INAM", "Song") + Info("ICRD", d.written) + Info("ISRC", "Supplier Ltd") +
                                Info("IARL", "Shelf 4") + Info("IKEY", "birds; dawn") + Info("ISBJ", "Field") +
                                Info("IMED", "DAT") + Info("ICMS", "Radio") + Info("IPRO", "Bea") + Info("IENG", "Cy") +
                                Info("IXYZ", "odd one")));
    const ProgramRun run = RunOndrix(work.Path(), {"info.wav", "--outputmp3", "--mono"});
    ASSERT_EQ(run.status, 0) << run.err;
    auto tags = Id3Of(work / "info!!s.mp3");
    // operator[] gives an empty text for a missing key, so an empty entry in the table also
    // matches a tag that was not written at all.
    EXPECT_EQ(tags["DATE"], d.date);
    EXPECT_EQ(tags["SOURCE DATE"], d.source);
    EXPECT_EQ(tags["SOURCE SUPPLIER"], "Supplier Ltd");
    // count looks without creating the key, which operator[] would do.
    EXPECT_EQ(tags.count("ISRC"), 0u) << "INFO's ISRC names a supplier, no recording code";
    EXPECT_EQ(tags["ARCHIVAL LOCATION"], "Shelf 4");
    EXPECT_EQ(tags["KEYWORDS"], "birds; dawn");
    EXPECT_EQ(tags["SUBJECT"], "Field");
    EXPECT_EQ(tags["MEDIA"], "DAT");
    EXPECT_EQ(tags["COMMISSIONED BY"], "Radio");
    // An INFO name with no known meaning is not dropped: it is carried under "INFO " and its four
    // letters.
    EXPECT_EQ(tags["INFO IXYZ"], "odd one");
    // The involved people's roles are lower-case words in the frame.
    TagLib::MPEG::File mp3((work / "info!!s.mp3").c_str(), false);
    // The frame list is asked of this pointer next, so a missing tag must end the test here.
    ASSERT_NE(mp3.ID3v2Tag(false), nullptr);
    // Producer and engineer come from two INFO texts, yet they must share a single TIPL frame.
    const TagLib::ID3v2::FrameList people = mp3.ID3v2Tag(false)->frameList("TIPL");
    ASSERT_EQ(people.size(), 1u);
    const TagLib::StringList fields =
        dynamic_cast<TagLib::ID3v2::TextIdentificationFrame*>(people.front())->fieldList();
    std::map<std::string, std::string> roles;
    // The fields alternate between role and name: with four of them i is 0 and then 2. Writing i +
    // 1 < size() also holds for an empty list, where the unsigned size() - 1 would wrap round, and
    // passes over a last role without a name.
    for (unsigned i = 0; i + 1 < fields.size(); i += 2) roles[fields[i].to8Bit(true)] = fields[i + 1].to8Bit(true);
    // Comparing maps leaves the order of the pairs within the frame open.
    EXPECT_EQ(roles, (std::map<std::string, std::string>{{"engineer", "Cy"}, {"producer", "Bea"}}));
  }
}

// The title is given twice and the embedded tag's must win, while the album, which the tag lacks,
// is filled in from INFO. The two sources are merged field by field, not chosen as a whole.
TEST(RawMp3Tags, AnEmbeddedId3ChunkWinsAndKeepsWhatInfoCannotHold) {
  TempFolder work;
  TagLib::ID3v2::Tag source;
  TagLib::PropertyMap properties;
  // Without the UTF8 argument TagLib would read the bytes of the literal as Latin-1.
  properties.insert("TITLE", TagLib::StringList(TagLib::String("東京", TagLib::String::UTF8)));
  properties.insert("ALBUMARTIST", TagLib::StringList(TagLib::String("Various", TagLib::String::UTF8)));
  source.setProperties(properties);
  // The source tag is version 2.3, not the 2.4 of the output, so its frames have to be converted
  // and cannot just be copied over.
  const TagLib::ByteVector id3 = source.render(TagLib::ID3v2::v3);
  // INFO stands before the data and the tag behind it, so a reader that settled for the first
  // title it met would give "Other".
  WriteWave(work, "tagged.wav", chunk("LIST", "INFO" + Info("INAM", "Other") + Info("IPRD", "Album")),
            chunk("id3 ", std::string(id3.data(), id3.size())));
  const ProgramRun run = RunOndrix(work.Path(), {"tagged.wav", "--outputmp3"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto tags = Id3Of(work / "tagged!!s.mp3");
  EXPECT_EQ(tags.at("TITLE"), "東京");
  EXPECT_EQ(tags.at("ALBUMARTIST"), "Various");
  EXPECT_EQ(tags.at("ALBUM"), "Album");
}

TEST(RawMp3Tags, AnId3ChunksFramesPassWholePicturesLyricsAndComments) {
  TempFolder work;
  TagLib::ID3v2::Tag source;
  source.setTitle("Cover song");
  // addFrame hands each frame to the tag, which deletes it in the end; that is why the frames are
  // made with new and not deleted here.
  auto* picture = new TagLib::ID3v2::AttachedPictureFrame;
  picture->setMimeType("image/png");
  picture->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
  picture->setDescription("front");
  std::string image = "\x89PNG\r\n\x1a\n";
  // As 7 is odd, i * 7 runs through all 256 byte values, NUL and 0xFF among them, which text
  // handling or unsynchronisation could damage. The 3008 bytes also exceed 127, from where a frame
  // size is written differently in ID3v2.3 and v2.4.
  for (int i = 0; i < 3000; ++i) image += static_cast<char>(i * 7);
  picture->setPicture(TagLib::ByteVector(image.data(), static_cast<unsigned int>(image.size())));
  source.addFrame(picture);
  auto* lyrics = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::UTF8);
  // Language and description are set to values of their own here and for the comment, so that a
  // frame rebuilt from its text alone would be noticed.
  lyrics->setLanguage("deu");
  lyrics->setDescription("Strophe");
  lyrics->setText(TagLib::String("Ein Lied über Köln", TagLib::String::UTF8));
  source.addFrame(lyrics);
  auto* comment = new TagLib::ID3v2::CommentsFrame(TagLib::String::UTF8);
  comment->setLanguage("fra");
  comment->setDescription("note");
  comment->setText(TagLib::String("très bien", TagLib::String::UTF8));
  source.addFrame(comment);
  // TSSE names the encoder. Ondrix needs that frame for itself, so the source's entry is the one
  // frame here that has to move to another name.
  auto* software = new TagLib::ID3v2::TextIdentificationFrame("TSSE", TagLib::String::Latin1);
  software->setText("Lavf59.27.100");
  source.addFrame(software);
  const TagLib::ByteVector id3 = source.render(TagLib::ID3v2::v3);
  WriteWave(work, "cover.wav", "", chunk("id3 ", std::string(id3.data(), id3.size())));
  const ProgramRun run = RunOndrix(work.Path(), {"cover.wav", "--outputmp3", "--mono"});
  ASSERT_EQ(run.status, 0) << run.err;

  // The tag and the frames read below belong to this object, so it must stay alive until the last
  // check on them.
  TagLib::MPEG::File mp3((work / "cover!!s.mp3").c_str(), false);
  TagLib::ID3v2::Tag* tag = mp3.ID3v2Tag(false);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->header()->majorVersion(), 4u);
  EXPECT_EQ(tag->title().to8Bit(true), "Cover song");
  const TagLib::ID3v2::FrameList pictures = tag->frameList("APIC");
  // Just one picture may be there: it is neither lost nor written twice. The same holds for lyrics
  // and comments below.
  ASSERT_EQ(pictures.size(), 1u);
  const auto* kept = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(pictures.front());
  EXPECT_EQ(kept->mimeType().to8Bit(), "image/png");
  EXPECT_EQ(kept->type(), TagLib::ID3v2::AttachedPictureFrame::FrontCover);
  EXPECT_EQ(kept->description().to8Bit(true), "front");
  // The length is passed with the pointer, since the image holds NULs; the comparison covers all
  // of its bytes.
  EXPECT_EQ(std::string(kept->picture().data(), kept->picture().size()), image);
  const TagLib::ID3v2::FrameList lyricFrames = tag->frameList("USLT");
  ASSERT_EQ(lyricFrames.size(), 1u);
  const auto* keptLyrics = dynamic_cast<TagLib::ID3v2::UnsynchronizedLyricsFrame*>(lyricFrames.front());
  // The language is three bytes without a terminator, so the length is given.
  EXPECT_EQ(std::string(keptLyrics->language().data(), 3), "deu");
  EXPECT_EQ(keptLyrics->description().to8Bit(true), "Strophe");
  EXPECT_EQ(keptLyrics->text().to8Bit(true), "Ein Lied über Köln");
  const TagLib::ID3v2::FrameList comments = tag->frameList("COMM");
  ASSERT_EQ(comments.size(), 1u);
  const auto* keptComment = dynamic_cast<TagLib::ID3v2::CommentsFrame*>(comments.front());
  EXPECT_EQ(std::string(keptComment->language().data(), 3), "fra");
  EXPECT_EQ(keptComment->description().to8Bit(true), "note");
  EXPECT_EQ(keptComment->text().to8Bit(true), "très bien");
  const TagLib::PropertyMap properties = tag->properties();
  // TagLib shows the TSSE frame as ENCODING, which must now name Ondrix and no longer the source's
  // software.
  EXPECT_EQ(properties["ENCODING"].front().to8Bit(true).rfind("Ondrix ", 0), 0u);
  EXPECT_EQ(properties["SOURCE SOFTWARE"].front().to8Bit(true), "Lavf59.27.100");
  // The whole file is decoded, tag and all, which shows that a tag of over 3000 bytes does not
  // keep a decoder from finding the audio.
  ExpectTone(FileBytes(work / "cover!!s.mp3"), 1.0, 44100, 1, 1);
}

TEST(RawMp3Tags, MalformedMetadataIsSkippedWithAWarningAndTheOutputsComplete) {
  // One malformed or unusual form, placed before or after the data, with the part of the warning
  // it must cause.
  struct Case {
    const char* name;
    std::string before, after;
    const char* warning;  // empty: a tolerated form, no warning
    const char* title;
  };
  // In the first case INAM claims 0x64 = 100 bytes where 3 follow. In "odd-no-pad" IART starts at
  // an odd offset, one byte earlier than a reader that counts on the pad byte looks. The short
  // bext has 100 of its 602 bytes. The last LIST claims 65535 bytes with 8 left in the file.
  const std::vector<Case> cases = {
      {"past-its-chunk", chunk("LIST", "INFO" + Info("IART", "Ann") + "INAM" + std::string("\x64\0\0\0abc", 7)), "",
       "runs past the end of its chunk", ""},
      {"no-terminator", chunk("LIST", "INFO" + chunk("INAM", "Song")), "", "", "Song"},
      {"odd-no-pad", chunk("LIST", "INFO" + chunk("INAM", "abc", false) + Info("IART", "x")), "", "", ""},
      {"short-bext", chunk("bext", std::string(100, 'd')), "", "fewer than its fields need", ""},
      {"bad-date", chunk("bext", Bext("d", "o", "yesterday!", "")), "", "that is no date", ""},
      {"garbage-id3", "", chunk("id3 ", "ID3 nonsense"), "holds no readable ID3v2 tag", ""},
      {"list-past-the-file", "", std::string("LIST\xff\xff\0\0INFOINAM", 16), "runs past the end of the file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder work;
    const std::string name = std::string(c.name) + ".wav";
    WriteWave(work, name, c.before, c.after);
    // Deletion is asked for in each case, so that the check below can tell whether a warning holds
    // it back.
    const ProgramRun run = RunOndrix(work.Path(), {name, "--outputboth", "--delete", "--mono"});
    // Faulty metadata does not count as a failed file: the exit status stays 0 and the warning
    // alone reports it.
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string base = work / c.name;
    // Both outputs must hold the full second of tone, whatever was wrong around the data.
    ExpectTone(DataChunk(base + "!.wav"), 1.0, 44100, 1, 1);
    ExpectTone(FileBytes(base + "!!s.mp3"), 1.0, 44100, 1, 1);
    if (*c.warning != '\0') {
      // The warning has to name the file, as a run may cover many.
      EXPECT_TRUE(Contains(run.err, name)) << run.err;
      EXPECT_TRUE(Contains(run.err, c.warning)) << run.err;
      EXPECT_TRUE(fs::exists(work / name)) << "a source whose metadata was not carried whole stays";
    }
    // An empty title means that nothing is checked here, not that the output must have none.
    if (*c.title != '\0') {
      EXPECT_EQ(Id3Of(base + "!!s.mp3")["TITLE"], c.title);
    }
  }
}

}  // namespace
