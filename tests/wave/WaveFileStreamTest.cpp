// SPDX-License-Identifier: GPL-3.0-or-later
// The WAVE file stream: the files it writes, byte for byte; the files it
// reads and refuses; cut and truncated files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>

#include "WaveTestSupport.h"
#include "codecs/FormatRecord.h"
#include "stream/LibraryError.h"
#include "stream/StreamChain.h"
#include "wave/WaveFileStream.h"

using namespace ondrix::codecs;
using namespace ondrix::stream;
using namespace ondrix::wave;

namespace {

// An MPEG Layer-3 record with its 12 extra bytes, as a codec completes it.
std::unique_ptr<WaveFormat> Mp3Format() {
  const Bytes Record = [] {
    Bytes R = FmtData(WAVE_FORMAT_MPEGLAYER3, 2, 44100, 0, true, {1, 0, 2, 0, 0, 0, 0x80, 1, 1, 0, 0x71, 5}, 1);
    // The 18 bytes of the basic record and the 12 extra ones make 30; zeros fill them up to the 32
    // that the WaveFormat below is created with.
    R.resize(32, 0);
    return R;
  }();
  auto Format = std::make_unique<WaveFormat>(32);
  // The bytes go in through the raw pointer, past the object's own methods, so MarkLoaded has to
  // come after the copy.
  std::copy(Record.begin(), Record.end(), reinterpret_cast<std::uint8_t*>(Format->Data()));
  Format->MarkLoaded();
  return Format;
}

// Gives the bytes expected in a "fmt " chunk. Size() decides how many: the 16-bit PCM record comes
// to 20, the Layer-3 one to 32.
Bytes RecordOf(WaveFormat& Format) {
  const auto* Raw = reinterpret_cast<const std::uint8_t*>(Format.Data());
  return Bytes(Raw, Raw + Format.Size());
}

// Writes Audio in blocks of changing sizes.
void WriteAudio(Stream& stream, const Bytes& Audio) {
  // Blocks grow as 1, 4, 13, 40, 121 and so on, and the last is cut to what is left: 10,000 bytes
  // go out as eight growing blocks up to 3,280 and a final one of 5,084. Empty audio makes no
  // Write call at all.
  std::size_t Done = 0, Step = 1;
  while (Done < Audio.size()) {
    const std::size_t n = std::min(Step, Audio.size() - Done);
    ASSERT_EQ(stream.Write(MakeBlock(Audio.data() + Done, static_cast<std::int64_t>(n))), static_cast<std::int64_t>(n));
    Done += n;
    Step = Step * 3 + 1;
  }
}

// One file to write: the format handed to the writer, the length of the Pattern audio, and the
// complete file that must result. The reading test uses the same cases the other way round.
struct Written {
  const char* Name;
  std::unique_ptr<StreamFormat> Format;
  std::size_t AudioBytes;
  Bytes Expected;
};

std::vector<Written> WrittenCases() {
  std::vector<Written> Cases;
  // HeaderChunks must be in file order, for the data chunk is appended last and the form is built
  // around them. The audio is Pattern(AudioBytes), so a test has to write exactly that to match
  // Expected.
  auto Add = [&](const char* Name, std::unique_ptr<StreamFormat> Format, std::size_t AudioBytes,
                 std::vector<Bytes> HeaderChunks) {
    HeaderChunks.push_back(chunk("data", Pattern(AudioBytes)));
    Cases.push_back({Name, std::move(Format), AudioBytes, Riff(HeaderChunks)});
  };
  auto Mp3 = Mp3Format();
  WaveFact Samples(441000);
  // The count of 441,000 has to come through unchanged, as 10,000 bytes of compressed audio do not
  // tell how many samples they hold.
  Add("MPEG Layer-3 with a fact", WaveStreamFormat::CreateFromFormatAndFact(Mp3.get(), &Samples), 10000,
      {chunk("fmt ", RecordOf(*Mp3)), Fact(441000)});
  auto Linear = Pcm(2, 44100, 16);
  Add("PCM format alone", CloneOf(*Linear), 4000, {chunk("fmt ", RecordOf(*Linear))});
  // 4,000 bytes at 4 bytes a frame are 1,000 frames, so this fact agrees with the audio.
  WaveFact Frames(1000);
  Add("PCM with a fact", WaveStreamFormat::CreateFromFormatAndFact(Linear.get(), &Frames), 4000,
      {chunk("fmt ", RecordOf(*Linear)), Fact(1000)});
  // Compressed audio always gets a fact, 0 until the writer is told the length.
  Add("3 bytes of audio", WaveStreamFormat::CreateFromFormat(Mp3.get()), 3, {chunk("fmt ", RecordOf(*Mp3)), Fact(0)});
  // Without audio the file still ends in a data chunk, whose size is 0.
  Add("no audio", CloneOf(*Linear), 0, {chunk("fmt ", RecordOf(*Linear))});
  return Cases;
}

TEST(WaveStreamWrite, FilesAreWrittenByteForByte) {
  TempFolder Folder;
  for (auto& C : WrittenCases()) {
    // The cases share one name, so opening must also cut the old file: the first case leaves
    // 10,072 bytes, the second only 4,048.
    const std::string Name = Folder / "out.wav";
    {
      auto stream = WaveFileStream::OpenWrite(Name, *C.Format);
      ASSERT_TRUE(stream) << C.Name;
      EXPECT_EQ(stream->GetPosition(), 0);
      WriteAudio(*stream, Pattern(C.AudioBytes));
      EXPECT_EQ(stream->GetSize(), static_cast<std::int64_t>(C.AudioBytes));
      // Finish is called here to see its result; the block then ends the stream before the file is
      // read back.
      EXPECT_TRUE(stream->Finish()) << C.Name;
    }
    EXPECT_EQ(ReadFile(Name), C.Expected) << C.Name;

    // The same through a library stream, finished by the destructor.
    MemoryDSStream Store;
    {
      // Store is declared outside this block because the destructor of the stream still writes to
      // it.
      auto stream = WaveFileStream::OpenWriteStream(Store, *C.Format);
      ASSERT_TRUE(stream) << C.Name;
      WriteAudio(*stream, Pattern(C.AudioBytes));
    }
    EXPECT_EQ(Store.Content(), C.Expected) << C.Name;
  }
}

TEST(WaveStreamWrite, TheTwoInstancesOfTheLayout) {
  auto Cases = WrittenCases();
  const Bytes& Mp3 = Cases[0].Expected;  // 10,000 bytes, 32-byte record, a fact
  // The form header takes 12 bytes, the format chunk 8 + 32, the fact 8 + 4 and the data header 8,
  // which makes 72 before the 10,000 bytes of audio. The RIFF size leaves out the first 8 bytes,
  // hence 10,064.
  ASSERT_EQ(Mp3.size(), 10072u);
  EXPECT_EQ(Read32(Mp3, 4), 10064u);
  EXPECT_EQ(Read32(Mp3, 16), 32u);
  // The format chunk ends at 12 + 8 + 32 = 52. The fact's identifier, size and count take 12 bytes
  // from there, so the data chunk starts at 64 and its size stands at 68.
  EXPECT_EQ(Read32(Mp3, 52), StringToFourCC("fact"));
  EXPECT_EQ(Read32(Mp3, 60), 441000u);
  EXPECT_EQ(Read32(Mp3, 64), StringToFourCC("data"));
  EXPECT_EQ(Read32(Mp3, 68), 10000u);
  const Bytes& Pcm = Cases[1].Expected;  // PCM, no fact: audio from 48
  // A record of 20 bytes puts the data chunk at 12 + 8 + 20 = 40 and the audio at 48.
  EXPECT_EQ(Read32(Pcm, 16), 20u);
  EXPECT_EQ(Read32(Pcm, 40), StringToFourCC("data"));
  EXPECT_EQ(Bytes(Pcm.begin() + 48, Pcm.begin() + 58), Pattern(10));
  EXPECT_EQ(Read32(Cases[2].Expected, 52), StringToFourCC("data"));  // with a fact: data at 52
  const Bytes& Odd = Cases[3].Expected;                              // 3 bytes and a pad byte
  // The file ends with the 4-byte data size, 3 bytes of audio and the pad byte, so the size stands
  // 8 bytes before the end. The pad byte counts in the RIFF size but not in the data size.
  EXPECT_EQ(Read32(Odd, Odd.size() - 8), 3u);
  EXPECT_EQ(Odd.back(), 0);
  EXPECT_EQ(Read32(Odd, 4), Odd.size() - 8);
}

TEST(WaveStreamWrite, TheDataSizeIsTheExtentOfTheAudio) {
  MemoryDSStream Store;
  {
    auto stream = WaveFileStream::OpenWriteStream(Store, *Pcm(1, 8000, 8));
    WriteAudio(*stream, Pattern(101));
    // The stream is finished while it stands at byte 13. The data size must still be 101: neither
    // the position nor the 104 bytes written in all. An odd length also needs the pad byte after
    // the true end, not after the patch.
    ASSERT_TRUE(stream->Seek(SeekFromBeginning(10)));
    const Bytes Patch = {7, 7, 7};
    ASSERT_EQ(stream->Write(MakeBlock(Patch.data(), 3)), 3);
  }
  Bytes Audio = Pattern(101);
  std::fill(Audio.begin() + 10, Audio.begin() + 13, 7);
  EXPECT_EQ(Store.Content(), Riff({chunk("fmt ", RecordOf(*Pcm(1, 8000, 8))), chunk("data", Audio)}));
}

TEST(WaveStreamWrite, RefusalsAndLimits) {
  WaveFormat Partial;
  Partial.SetFormatTag(WAVE_FORMAT_MPEGLAYER3);
  MemoryDSStream Store;
  // A record with nothing but its tag set throws, whereas the failures to open or write below give
  // a null stream and a reason in Why.
  EXPECT_THROW(WaveFileStream::OpenWriteStream(Store, Partial), LibraryError);

  std::string Why;
  EXPECT_FALSE(WaveFileStream::OpenWrite("/nonexistent-folder/x.wav", *Pcm(2, 44100, 16), &Why));
  EXPECT_NE(Why.find("/nonexistent-folder/x.wav"), std::string::npos) << Why;
  // A full device: the system's reason comes with the name.
  EXPECT_FALSE(WaveFileStream::OpenWrite("/dev/full", *Pcm(2, 44100, 16), &Why));
  // This device can be opened but fails writes for lack of space, so the error shows that the
  // header is written out during OpenWrite and not left for later.
  EXPECT_NE(Why.find("/dev/full: the WAVE header could not be written: No space left on device"), std::string::npos)
      << Why;

  // Past the 4 GiB of a RIFF form nothing is written (the block is never touched).
  auto stream = WaveFileStream::OpenWriteStream(Store, *Pcm(2, 44100, 16));
  WriteAudio(*stream, Pattern(100));
  const std::uint8_t Byte = 0;
  // With the 100 bytes before it this would make 0xFFFFFFFF bytes of audio. The data size could
  // just hold that, but the RIFF size has to count the header chunks as well and would overflow.
  EXPECT_EQ(stream->Write(MakeBlock(&Byte, 0xFFFFFFFFll - 100)), -1);
  EXPECT_FALSE(stream->Finish());  // the file holds only what came before
  // The refused block leaves no trace in the sizes: the data header is at 40, and its size at 44
  // says 100.
  EXPECT_EQ(Read32(Store.Content(), 44), 100u);
  // After Finish the stream refuses writes, reads and seeks alike, even a seek to the start.
  EXPECT_EQ(stream->Write(MakeBlock(&Byte, 1)), -1);
  EXPECT_EQ(stream->Read(MakeBlock(&Byte, 1)), -1);
  EXPECT_FALSE(stream->Seek(SeekFromBeginning(0)));
}

// A store that takes Budget bytes and then refuses every write.
class FullDisk : public MemoryDSStream {
 public:
  // Budget covers all writes together, so bytes written again over old ones, such as a header
  // being completed, use it up as well.
  explicit FullDisk(std::int64_t Budget) : fBudget(Budget) {}
  std::int64_t Write(const MemoryBlock& Block) override {
    // A block is taken whole or not at all, and a refused one costs nothing, so a smaller block
    // may still fit afterwards.
    if (Block.Length > fBudget) return -1;
    fBudget -= Block.Length;
    return MemoryDSStream::Write(Block);
  }

 private:
  std::int64_t fBudget;
};

TEST(WaveStreamWrite, AFailingStoreIsReported) {
  // With no budget even the header is refused, so opening gives null.
  FullDisk Nothing(0);
  EXPECT_FALSE(WaveFileStream::OpenWriteStream(Nothing, *Pcm(2, 44100, 16)));

  FullDisk Little(1000);
  auto stream = WaveFileStream::OpenWriteStream(Little, *Pcm(2, 44100, 16));
  ASSERT_TRUE(stream);
  // Far more than the budget, and enough that the stream has to pass audio on during the call: the
  // refusal comes out of Write itself as an exception. The 1,000 bytes further down are accepted
  // and fail only in Finish.
  const Bytes Audio = Pattern(200000);
  EXPECT_THROW(stream->Write(MakeBlock(Audio.data(), static_cast<std::int64_t>(Audio.size()))), LibraryError);
  EXPECT_FALSE(stream->Finish());

  FullDisk Header(100);  // the header fits, the audio stays in the buffer until the end
  stream = WaveFileStream::OpenWriteStream(Header, *Pcm(2, 44100, 16));
  ASSERT_TRUE(stream);
  WriteAudio(*stream, Pattern(1000));
  EXPECT_FALSE(stream->Finish());
}

TEST(WaveStreamRead, ReadsBackWhatItWrote) {
  TempFolder Folder;
  for (auto& C : WrittenCases()) {
    // The file comes from the test's own helpers and not from the writer, so a mistake shared by
    // writer and reader cannot cancel itself out.
    WriteFile(Folder / "in.wav", C.Expected);
    auto stream = WaveFileStream::OpenRead(Folder / "in.wav");
    ASSERT_TRUE(stream) << C.Name;
    EXPECT_EQ(stream->GetPosition(), 0);
    EXPECT_EQ(stream->GetSize(), static_cast<std::int64_t>(C.AudioBytes));
    // A case may hold a plain format or a format with a fact; Assign brings both into one type for
    // the comparison.
    WaveStreamFormat Given;
    Given.Assign(C.Format.get());
    EXPECT_EQ(RecordOf(stream->GetFormat()->Format()), RecordOf(Given.Format())) << C.Name;
    // A case without a fact is left out here, since the reader then supplies a count of its own.
    if (Given.Fact().IsValid()) {
      EXPECT_EQ(stream->GetFormat()->Fact().SampleLength(), Given.Fact().SampleLength());
    }
    EXPECT_EQ(ReadAll(*stream), Pattern(C.AudioBytes)) << C.Name;
    std::uint8_t Byte;
    // The end of the audio is an empty read, not the -1 of a failure.
    EXPECT_EQ(stream->Read(MakeBlock(&Byte, 1)), 0);
    EXPECT_FALSE(stream->IsDataShort());
    EXPECT_TRUE(stream->Warning().empty());
  }
}

TEST(WaveStreamRead, ChunkOrdersThatWorkAndThatAreRefused) {
  const Bytes Fmt = chunk("fmt ", FmtData(1, 2, 44100, 16));
  const Bytes Mp3Fmt = chunk("fmt ", FmtData(0x55, 2, 44100, 0, true, Pattern(12), 1));
  // At 4 bytes a frame this is 44,100 frames, the count expected wherever no fact is taken.
  // Layer-3 audio has no such frame size and gives 0 instead.
  const Bytes Data = chunk("data", Pattern(176400));
  const Bytes List = chunk("LIST", Pattern(26));
  const Bytes Junk = chunk("JUNK", Bytes(28, 0));
  const Bytes Odd = chunk("odd ", Pattern(5));
  // The missing pad byte makes the next chunk start at an odd offset, so the reader has to look
  // for an identifier there as well as at the even position.
  const Bytes Unpadded = [] {
    Bytes C = chunk("odd ", {1, 2, 3, 4, 5});
    C.pop_back();  // a writer that left out the pad byte
    return C;
  }();
  struct Case {
    const char* Name;
    Bytes File;
    std::int64_t SampleLength;  // -1: refused
    const char* Why;
  };
  // A chunk of 9 bytes and its pad stand in front of the whole form, so "RIFF" is not at offset 0
  // and every offset in the form is shifted.
  Bytes Prefixed = chunk("JUNK", Pattern(9));
  const Bytes Plain = Riff({Fmt, Data});
  Prefixed.insert(Prefixed.end(), Plain.begin(), Plain.end());
  // The table pins down the order: a fact counts if it comes after the format, even behind the
  // data, but not before it. A data chunk counts only after the format, so "data fmt" is refused.
  const Case Cases[] = {
      {"fmt data", Riff({Fmt, Data}), 44100, ""},
      {"fmt LIST data", Riff({Fmt, List, Data}), 44100, ""},
      {"JUNK fmt odd data LIST", Riff({Junk, Fmt, Odd, Data, List}), 44100, ""},
      {"fmt, odd without its pad, data", Riff({Fmt, Unpadded, Data}), 44100, ""},
      {"odd without its pad, fmt, data", Riff({Unpadded, Fmt, Data}), 44100, ""},
      {"fmt fact data", Riff({Fmt, Fact(1234), Data}), 1234, ""},
      {"fact fmt data: the fact is not seen", Riff({Fact(1234), Fmt, Data}), 44100, ""},
      {"a fact of 2 bytes counts as absent", Riff({Fmt, chunk("fact", {1, 2}), Data}), 44100, ""},
      {"a top-level chunk before the form", Prefixed, 44100, ""},
      {"RIFF size 0, as a streaming writer leaves it", Riff({Fmt, Data}, 0), 44100, ""},
      {"MPEG Layer-3 without a fact", Riff({Mp3Fmt, Data}), 0, ""},
      {"fmt data fact", Riff({Fmt, Data, Fact(1234)}), 1234, ""},
      {"fmt data LIST fact", Riff({Fmt, Data, List, Fact(1234)}), 1234, ""},
      {"fmt LIST fact data", Riff({Fmt, List, Fact(1234), Data}), 1234, ""},
      {"fmt fact and no data", Riff({Fmt, Fact(1234), List}), -1, "no \"data\" chunk after the \"fact\""},
      {"data fmt", Riff({Data, Fmt}), -1, "no \"data\" chunk after the \"fmt \""},
      {"no fmt", Riff({List, Data}), -1, "no \"fmt \" chunk"},
      {"a fmt of 14 bytes", Riff({chunk("fmt ", Pattern(14)), Data}), -1, "fewer than 16"},
      {"PCM of 0 channels", Riff({chunk("fmt ", FmtData(1, 0, 44100, 16)), Data}), -1, "0 channels"},
      {"PCM of 0 Hz", Riff({chunk("fmt ", FmtData(1, 2, 0, 16)), Data}), -1, "0 samples per second"},
      {"PCM of 0 bits", Riff({chunk("fmt ", FmtData(1, 2, 8000, 0)), Data}), -1, "not 1 to 64"},
      {"another form", Riff({Fmt, Data}, -1, "AVI "), -1, "not a RIFF WAVE file"},
      {"no RIFF at all", Data, -1, "not a RIFF WAVE file"},
      {"empty", {}, -1, "not a RIFF WAVE file"},
  };
  for (const auto& C : Cases) {
    MemoryDSStream Store(C.File);
    std::string Why;
    auto stream = WaveFileStream::OpenReadStream(Store, &Why);
    // A refusal needs both a null stream and a reason naming what was wrong; there is nothing
    // further to read.
    if (C.SampleLength < 0) {
      EXPECT_FALSE(stream) << C.Name;
      EXPECT_NE(Why.find(C.Why), std::string::npos) << C.Name << ": " << Why;
      continue;
    }
    ASSERT_TRUE(stream) << C.Name << ": " << Why;
    EXPECT_EQ(stream->GetFormat()->Fact().SampleLength(), static_cast<std::uint32_t>(C.SampleLength)) << C.Name;
    // The accepted cases all hold the same audio, so a pad byte or a neighbouring chunk taken for
    // audio shows up in the size or the bytes.
    EXPECT_EQ(stream->GetSize(), 176400) << C.Name;
    EXPECT_EQ(ReadAll(*stream), Pattern(176400)) << C.Name;
  }
}

// The extensible record's 22 extra bytes: valid bits, channel mask, and a
// sub-format whose first two bytes are the real tag.
Bytes ExtensibleExtra(std::uint16_t ValidBits, std::uint16_t SubTag, bool StandardTail = true) {
  // The 22 bytes are 2 of valid bits, 4 of channel mask, 2 of tag and 14 of tail. Only the
  // standard tail makes the tag count; with Pattern(14) in its place the sub-format is unknown.
  Bytes Extra;
  Append16(Extra, ValidBits);
  Append32(Extra, 0);
  Append16(Extra, SubTag);
  const Bytes Tail = StandardTail ? Bytes(std::begin(WAVE_SUBFORMAT_TAIL), std::end(WAVE_SUBFORMAT_TAIL)) : Pattern(14);
  Extra.insert(Extra.end(), Tail.begin(), Tail.end());
  return Extra;
}

TEST(WaveStreamRead, WithoutAFactUncompressedAudioIsCountedInSampleFrames) {
  struct Case {
    const char* Name;
    Bytes Fmt;
    std::uint32_t SampleLength;
  };
  // 176,400 bytes are divided by the frame size: 2 channels of 32-bit float take 8 bytes and give
  // 22,050, 6 channels of 24 bits take 18 and give 9,800. For 24 valid bits in 32 the container
  // counts, again 8 bytes. A declared block of 6 for 8-byte frames must not be used, as it would
  // give 29,400. An unknown sub-format gives 0.
  const Case Cases[] = {
      {"PCM 16-bit stereo", FmtData(1, 2, 44100, 16), 44100},
      {"float 32-bit stereo, 18-byte record", FmtData(3, 2, 44100, 32, true), 22050},
      {"float 64-bit mono", FmtData(3, 1, 48000, 64), 22050},
      {"extensible PCM 24-bit, 6 channels", FmtData(0xFFFE, 6, 48000, 24, true, ExtensibleExtra(24, 1)), 9800},
      {"extensible PCM, 24 bits in 32", FmtData(0xFFFE, 2, 96000, 32, true, ExtensibleExtra(24, 1)), 22050},
      {"extensible float 32-bit stereo", FmtData(0xFFFE, 2, 48000, 32, true, ExtensibleExtra(32, 3)), 22050},
      {"extensible of an unknown sub-format", FmtData(0xFFFE, 2, 48000, 32, true, ExtensibleExtra(32, 3, false)), 0},
      {"float whose block is shorter than its samples", FmtData(3, 2, 44100, 32, true, {}, 6), 22050},
  };
  for (const auto& C : Cases) {
    MemoryDSStream Store(Riff({chunk("fmt ", C.Fmt), chunk("data", Pattern(176400))}));
    std::string Why;
    auto stream = WaveFileStream::OpenReadStream(Store, &Why);
    ASSERT_TRUE(stream) << C.Name << ": " << Why;
    EXPECT_EQ(stream->GetFormat()->Fact().SampleLength(), C.SampleLength) << C.Name;
  }
}

// A writer that streamed its file (to a pipe, say) leaves the sizes it could
// not know at 0; other readers take the audio to the end of the file.
TEST(WaveStreamRead, SizesLeftAtZeroByAStreamingWriter) {
  const Bytes Fmt = chunk("fmt ", FmtData(1, 2, 44100, 16));
  struct Case {
    const char* Name;
    std::int64_t RiffSize, DataSize;
    std::vector<Bytes> After;
    std::size_t Read;
    const char* Warning;  // a part of it, or "" for none
  };
  const Case Cases[] = {
      {"both sizes 0", 0, 0, {}, 4000, "declares 0 bytes, but its audio runs on to the end of the file (4000 bytes)"},
      {"the data's size 0", -1, 0, {}, 4000, "a size its writer never set"},
      {"an empty data chunk before a LIST chunk", -1, 0, {chunk("LIST", Pattern(20))}, 0, ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Audio is put in only if no chunk follows. A size of 0 is thus ambiguous in the first two
    // cases, while in the third the LIST chunk right after it shows that the data chunk really is
    // empty.
    std::vector<Bytes> Chunks = {Fmt, chunk("data", C.After.empty() ? Pattern(4000) : Bytes{}, C.DataSize)};
    Chunks.insert(Chunks.end(), C.After.begin(), C.After.end());
    MemoryDSStream Store(Riff(Chunks, C.RiffSize));
    std::string Why;
    auto stream = WaveFileStream::OpenReadStream(Store, &Why);
    ASSERT_TRUE(stream) << Why;
    // Read serves only as a yes or no here: the product is 4000 for a case with audio and 0 for
    // the empty one.
    EXPECT_EQ(ReadAll(*stream), Pattern(4000 * (C.Read != 0))) << C.Name;
    if (*C.Warning == '\0') {
      EXPECT_TRUE(stream->Warning().empty()) << stream->Warning();
    } else {
      EXPECT_NE(stream->Warning().find(C.Warning), std::string::npos) << stream->Warning();
    }
  }
}

TEST(WaveStreamRead, AnOddChunkWithoutItsPadByteIsSteppedOverWithAWarning) {
  Bytes Unpadded = chunk("LIST", Pattern(27));
  // The LIST data starts at 44 and is 27 bytes long, so without its pad byte the data chunk begins
  // at 71 instead of 72.
  Unpadded.pop_back();
  const Bytes Fmt = chunk("fmt ", FmtData(1, 2, 44100, 16));
  const Bytes Data = chunk("data", Pattern(4000));
  MemoryDSStream Store(Riff({Fmt, Unpadded, Data}));
  auto stream = WaveFileStream::OpenReadStream(Store);
  ASSERT_TRUE(stream);
  EXPECT_EQ(ReadAll(*stream), Pattern(4000));
  EXPECT_FALSE(stream->IsDataShort());
  // The form header takes 12 bytes and the format chunk 8 + 16, which puts the LIST chunk at 36.
  EXPECT_NE(stream->Warning().find("the chunk at byte 36 has an odd size and no pad byte"), std::string::npos)
      << stream->Warning();
  // With its pad byte the same file says nothing.
  MemoryDSStream Padded(Riff({Fmt, chunk("LIST", Pattern(27)), Data}));
  auto Plain = WaveFileStream::OpenReadStream(Padded);
  ASSERT_TRUE(Plain);
  EXPECT_EQ(ReadAll(*Plain), Pattern(4000));
  EXPECT_TRUE(Plain->Warning().empty()) << Plain->Warning();
}

TEST(WaveStreamRead, APadByteThatLooksLikeAnIdentifierStillBelongsToItsChunk) {
  // An odd LIST chunk whose pad byte is "X": the even position starts "data".
  Bytes Odd = chunk("LIST", Pattern(27));
  // At the odd offset the reader now sees "Xdat", four letters that could pass for an identifier.
  // It has to prefer the even position, where "data" stands, or it would lose the audio.
  Odd.back() = 'X';
  const Bytes Fmt = chunk("fmt ", FmtData(1, 2, 44100, 16));
  MemoryDSStream Store(Riff({Fmt, Odd, chunk("data", Pattern(400))}));
  std::string Why;
  auto stream = WaveFileStream::OpenReadStream(Store, &Why);
  ASSERT_TRUE(stream) << Why;
  EXPECT_EQ(ReadAll(*stream), Pattern(400));
  EXPECT_TRUE(stream->Warning().empty()) << stream->Warning();
}

// A "RIFX" file as sox writes it: big-endian sizes, record, fact and samples.
Bytes BigEndianFile(std::uint16_t Tag, std::uint16_t Bits, const Bytes& Samples) {
  auto BE16 = [](Bytes& B, std::uint16_t V) { B.insert(B.end(), {std::uint8_t(V >> 8), std::uint8_t(V)}); };
  auto BE32 = [&](Bytes& B, std::uint32_t V) { BE16(B, std::uint16_t(V >> 16)), BE16(B, std::uint16_t(V)); };
  // The body is built first because the size after "RIFX" is its length, which leaves out the
  // identifier and the size field themselves. No pad byte is added, so Samples must have an even
  // length.
  Bytes Body;
  AppendText(Body, "WAVEfmt ");
  BE32(Body, 16);
  BE16(Body, Tag), BE16(Body, 1), BE32(Body, 8000), BE32(Body, 8000u * Bits / 8), BE16(Body, Bits / 8),
      BE16(Body, Bits);
  AppendText(Body, "fact");
  // The audio is mono, so the fact is the byte count divided by the bytes of one sample: 6 bytes
  // at 16 bits give 3.
  BE32(Body, 4), BE32(Body, std::uint32_t(Samples.size() / (Bits / 8)));
  AppendText(Body, "data");
  BE32(Body, std::uint32_t(Samples.size()));
  Body.insert(Body.end(), Samples.begin(), Samples.end());
  Bytes File;
  AppendText(File, "RIFX");
  BE32(File, std::uint32_t(Body.size()));
  File.insert(File.end(), Body.begin(), Body.end());
  return File;
}

TEST(WaveStreamRead, BigEndianFilesNoteTheirByteOrderInTheFormat) {
  const Bytes Samples = {0x12, 0x34, 0x80, 0x00, 0x7F, 0xFF};
  MemoryDSStream Store(BigEndianFile(1, 16, Samples));
  std::string Why;
  auto stream = WaveFileStream::OpenReadStream(Store, &Why);
  ASSERT_TRUE(stream) << Why;
  // The reader does not swap the samples; whoever decodes them has to heed the byte order noted in
  // the format.
  EXPECT_EQ(ReadAll(*stream), Samples);  // the samples as they stand
  WaveStreamFormat& Format = *stream->GetFormat();
  EXPECT_EQ(Format.Fact().SampleLength(), 3u);
  // The file's own tag is 1, but the format comes back as an extensible record, which carries the
  // note of the byte order. Code that looks only at FormatTag will not see PCM here; readFormat
  // gives back the PCM tag, the 16 bits and the order.
  EXPECT_EQ(Format.Format().FormatTag(), WAVE_FORMAT_EXTENSIBLE);
  EXPECT_EQ(Format.Format().SamplesPerSec(), 8000u);
  FormatRecord Record;
  ASSERT_EQ(readFormat(Format.Format().Data(), std::uint32_t(Format.Format().Capacity()), Record), MMSYSERR_NOERROR);
  EXPECT_TRUE(Record.bigEndian);
  EXPECT_EQ(Record.tag, WAVE_FORMAT_PCM);
  EXPECT_EQ(Record.validBits, 16);
}

// An "RF64" file: the form's and the data's sizes at 0xFFFFFFFF, the true
// ones in "ds64"; a chunk after the data shows which size was taken.
Bytes Rf64File(const Bytes& Ds64, const Bytes& Samples) {
  return Rf64({chunk("ds64", Ds64), chunk("fmt ", FmtData(1, 1, 8000, 16)), chunk("data", Samples, 0xFFFFFFFF),
               chunk("LIST", Pattern(10))});
}

TEST(WaveStreamRead, Rf64FilesTakeTheirSizesFromTheDs64Chunk) {
  const Bytes Samples = Pattern(600);
  Bytes File = Rf64File({}, Samples);
  File = Rf64File(Ds64(File.size() - 8, Samples.size(), 300), Samples);
  MemoryDSStream Store(File);
  std::string Why;
  auto stream = WaveFileStream::OpenReadStream(Store, &Why);
  ASSERT_TRUE(stream) << Why;
  EXPECT_EQ(stream->GetSize(), 600);
  EXPECT_FALSE(stream->IsDataShort());
  // 600 bytes of 16-bit mono are 300 samples, the same count that the "ds64" chunk gives.
  EXPECT_EQ(stream->GetFormat()->Fact().SampleLength(), 300u);
  EXPECT_EQ(ReadAll(*stream), Samples);

  // Without a readable "ds64" the data runs to the end of the file, said to be short.
  Bytes Broken = Rf64File(Ds64(0, 0, 0), Samples);
  // Offset 12, right after the form header, holds the "ds64" identifier; under another name the
  // chunk is passed over and its sizes are lost.
  std::copy_n("junk", 4, Broken.begin() + 12);
  MemoryDSStream BrokenStore(Broken);
  auto BrokenStream = WaveFileStream::OpenReadStream(BrokenStore, &Why);
  ASSERT_TRUE(BrokenStream) << Why;
  EXPECT_TRUE(BrokenStream->IsDataShort());
  // Read to the end of the file, the audio takes in the LIST chunk behind it: 8 bytes of header
  // and 10 of content.
  EXPECT_EQ(BrokenStream->GetSize(), std::int64_t(Samples.size() + 18));
}

TEST(WaveStreamRead, SizesThatDisagreeWithTheLayoutAreMendedWithAWarning) {
  const struct {
    const char* Name;
    Bytes Fmt;
    // The block alignment and byte rate here are those expected after reading, not those in the
    // file.
    std::uint16_t BlockAlign;
    std::uint32_t BytesPerSec;
    const char* Warning;  // empty: none
  } Cases[] = {
      {"byte rate of another rate",
       [] {
         // Byte 8 is the lowest byte of the byte rate. 264,600 is 0x40998, so this makes it
         // 0x40910, or 264,464, which no longer fits 44,100 frames of 6 bytes.
         Bytes F = FmtData(1, 2, 44100, 24);
         F[8] = 0x10;
         return F;
       }(),
       6, 264600, "byte rate of"},
      {"block alignment too small", FmtData(1, 2, 44100, 24, false, {}, 3), 6, 264600, "block alignment of 3"},
      {"padded frames are no fault", FmtData(1, 2, 44100, 16, false, {}, 6), 6, 264600, ""},
      {"an extensible record longer than its 22 bytes",
       FmtData(0xFFFE, 2, 48000, 24, true,
               [] {
                 Bytes E = ExtensibleExtra(20, 1);
                 // The record declares 40 extra bytes instead of 22; the 18 beyond the known ones
                 // must neither disturb the layout nor cause a warning.
                 E.resize(40, 7);
                 return E;
               }()),
       6, 288000, ""},
  };
  for (const auto& C : Cases) {
    MemoryDSStream Store(Riff({chunk("fmt ", C.Fmt), chunk("data", Pattern(600))}));
    std::string Why;
    auto stream = WaveFileStream::OpenReadStream(Store, &Why);
    ASSERT_TRUE(stream) << C.Name << ": " << Why;
    WaveFormat& Format = stream->GetFormat()->Format();
    EXPECT_EQ(Format.BlockAlign(), C.BlockAlign) << C.Name;
    EXPECT_EQ(Format.AvgBytesPerSec(), C.BytesPerSec) << C.Name;
    if (*C.Warning == '\0')
      EXPECT_TRUE(stream->Warning().empty()) << C.Name << ": " << stream->Warning();
    else
      EXPECT_NE(stream->Warning().find(C.Warning), std::string::npos) << C.Name << ": " << stream->Warning();
    FormatRecord Record;
    EXPECT_EQ(readFormat(Format.Data(), std::uint32_t(Format.Capacity()), Record), MMSYSERR_NOERROR) << C.Name;
    EXPECT_TRUE(Record.isPcmLayout()) << C.Name;
    // Each case ends up with 6 bytes a frame, so 600 bytes are 100 frames. The declared alignment
    // of 3 would have given 200, which shows that the count is made after the mending.
    EXPECT_EQ(stream->GetFormat()->Fact().SampleLength(), 100u) << C.Name;
  }
}

TEST(WaveStreamRead, ADataChunkCutShortReadsWhatExistsAndSaysSo) {
  // The last argument of the data chunk is the size it declares, 1,000,000, while only 4,000 bytes
  // are there.
  Bytes File = Riff({chunk("fmt ", FmtData(1, 2, 44100, 16)), chunk("data", Pattern(4000), 1000000)});
  TempFolder Folder;
  WriteFile(Folder / "short.wav", File);
  auto stream = WaveFileStream::OpenRead(Folder / "short.wav");
  ASSERT_TRUE(stream);
  EXPECT_TRUE(stream->IsDataShort());
  EXPECT_EQ(stream->DeclaredDataSize(), 1000000);
  EXPECT_EQ(stream->GetSize(), 4000);
  // Counted from the 4,000 bytes present; the declared size would give 250,000 frames.
  EXPECT_EQ(stream->GetFormat()->Fact().SampleLength(), 1000u);  // the frames that exist
  EXPECT_NE(stream->Warning().find("declares 1000000 bytes, but the file holds only 4000"), std::string::npos)
      << stream->Warning();
  EXPECT_EQ(ReadAll(*stream), Pattern(4000));
  std::uint8_t Byte;
  EXPECT_EQ(stream->Read(MakeBlock(&Byte, 1)), 0);
  // The owner finds the file stream under a chain.
  std::vector<std::unique_ptr<Stream>> Links;
  // From here the chain owns the stream and the local pointer is empty, so FileOf is the way back
  // to the warning and the short flag.
  Links.push_back(std::move(stream));
  StreamChain Chain(std::move(Links));
  ASSERT_TRUE(WaveFileStream::FileOf(Chain));
  EXPECT_TRUE(WaveFileStream::FileOf(Chain)->IsDataShort());
}

// A store that cannot find its end: shortness shows only when the data runs out.
class EndlessStore : public MemoryDSStream {
 public:
  using MemoryDSStream::MemoryDSStream;
  // Seeks from the start and from the current position still work, so the chunks can be walked,
  // but the length of the store cannot be learnt.
  bool Seek(const SeekRequest& S) override { return S.Origin != dsFromEnd && MemoryDSStream::Seek(S); }
};

TEST(WaveStreamRead, AShortDataChunkIsNoticedWhileReadingWhenTheSizeIsUnknown) {
  EndlessStore Store(Riff({chunk("fmt ", FmtData(1, 1, 8000, 8)), chunk("data", Pattern(3000), 5000)}));
  auto stream = WaveFileStream::OpenReadStream(Store);
  ASSERT_TRUE(stream);
  // Nothing has run out yet, so the flag is still false. With such a store IsDataShort and Warning
  // are final only once the audio has been read to its end.
  EXPECT_FALSE(stream->IsDataShort());
  EXPECT_EQ(ReadAll(*stream), Pattern(3000));
  EXPECT_TRUE(stream->IsDataShort());
  EXPECT_NE(stream->Warning().find("holds only 3000"), std::string::npos) << stream->Warning();
}

TEST(WaveStreamRead, EveryCutOfAFileIsReadOrRefusedCleanly) {
  const Bytes Audio = Pattern(37);
  const Bytes File = Riff({chunk("JUNK", Pattern(3)), chunk("fmt ", FmtData(0x55, 1, 8000, 0, true, Pattern(12), 1)),
                           Fact(99), chunk("LIST", Pattern(4)), chunk("data", Audio)});
  // The file ends with the 37 bytes of audio and their pad byte, so the audio starts 38 bytes
  // before the end.
  const std::size_t AudioAt = File.size() - Audio.size() - 1;
  // The lengths run from the empty file to the whole one, so the cut falls once inside every
  // header, size and pad byte.
  for (std::size_t Length = 0; Length <= File.size(); ++Length) {
    MemoryDSStream Store(Bytes(File.begin(), File.begin() + static_cast<std::ptrdiff_t>(Length)));
    std::string Why;
    auto stream = WaveFileStream::OpenReadStream(Store, &Why);
    // Without a complete data header there is no stream, only a reason. A cut exactly at AudioAt
    // is already accepted: it gives an empty stream that says it is short.
    if (Length < AudioAt) {
      EXPECT_FALSE(stream) << Length;
      EXPECT_FALSE(Why.empty()) << Length;
      continue;
    }
    ASSERT_TRUE(stream) << Length << ": " << Why;
    // The minimum leaves out the pad byte: a file that lacks nothing else holds all 37 bytes and
    // must not be called short.
    const std::size_t Held = std::min(Length - AudioAt, Audio.size());
    EXPECT_EQ(ReadAll(*stream), Bytes(Audio.begin(), Audio.begin() + static_cast<std::ptrdiff_t>(Held))) << Length;
    EXPECT_EQ(stream->IsDataShort(), Held < Audio.size()) << Length;
  }
}

TEST(WaveStreamRead, ReadFormat) {
  TempFolder Folder;
  std::string Why;
  EXPECT_FALSE(WaveFileStream::ReadFormat(Folder / "missing.wav", &Why));
  EXPECT_NE(Why.find("missing.wav: cannot be opened"), std::string::npos) << Why;
  WriteFile(Folder / "text.wav", {'h', 'e', 'l', 'l', 'o'});
  EXPECT_FALSE(WaveFileStream::ReadFormat(Folder / "text.wav", &Why));
  EXPECT_EQ(Why, Folder / "text.wav" + ": not a RIFF WAVE file");

  WriteFile(Folder / "a.wav", Riff({chunk("fmt ", FmtData(1, 2, 48000, 24)), chunk("data", Pattern(600))}));
  auto Format = WaveFileStream::ReadFormat(Folder / "a.wav");
  ASSERT_TRUE(Format);
  EXPECT_EQ(Format->Format().SamplesPerSec(), 48000u);
  EXPECT_EQ(Format->Format().BlockAlign(), 6);
  // 600 bytes at 6 bytes a frame give 100, so ReadFormat supplies the count without a fact just as
  // an opened stream does.
  EXPECT_EQ(Format->Fact().SampleLength(), 100u);
}

// A FIFO in a file's place is refused at once: the open does not wait for a
// writer that may never come, and a reader of it could not seek.
TEST(WaveStreamRead, AFifoIsRefusedWithoutWaiting) {
  TempFolder Folder;
  const std::string Name = Folder / "pipe.wav";
  ASSERT_EQ(mkfifo(Name.c_str(), 0600), 0);
  // The open runs in a thread of its own so that the test can stop waiting for it; called
  // directly, an open that blocks would hang the whole test program.
  std::future<std::string> Opened = std::async(std::launch::async, [&Name] {
    std::string Why;
    return WaveFileStream::OpenRead(Name, &Why) ? std::string("opened") : Why;
  });
  // Returning is not enough to get away from a blocked open: the destructor of a future from
  // std::async waits for its thread. Opening the write end lets the reader's open return.
  if (Opened.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    // Let the blocked open go, so that the test ends and says so.
    const int Writer = open(Name.c_str(), O_WRONLY | O_NONBLOCK);
    // With O_NONBLOCK this open does not wait either: if no reader is there it fails with a
    // negative value, and there is nothing to close.
    if (Writer >= 0) close(Writer);
    FAIL() << "opening a FIFO waited for a writer";
  }
  EXPECT_EQ(Opened.get(), Name + ": cannot be opened: " + std::strerror(ESPIPE));
}

}  // namespace

namespace {

// Files past 4 GiB, sparse: a recorder that passed the limit wrote a data
// size of 0xFFFFFFFF, or let it wrap; the audio is read to the end of the
// file, with a warning. Chunks that follow a right size are not audio.
TEST(WaveStreamRead, AudioPastFourGibibytesRunsToTheEndOfTheFile) {
  constexpr std::int64_t FourGiB = std::int64_t{1} << 32;
  struct Case {
    const char* Name;
    std::uint32_t DeclaredData;
    std::int64_t FileData;                                    // audio bytes in the file, then any chunks
    std::vector<std::pair<const char*, std::int64_t>> After;  // chunks after the data
    std::int64_t Read;                                        // data bytes the stream gives
  };
  const std::int64_t Long = FourGiB + FourGiB / 8;  // 4.5 GiB of audio
  // Long is 4,831,838,208, of which a 32-bit field keeps 536,870,912, the wrapped size. In the
  // last case 5,000,000,000 bytes follow the data, also more than 4 GiB, but they are made of
  // valid chunks and so must not be taken for audio.
  const std::vector<Case> Cases = {
      {"the largest size", 0xFFFFFFFF, Long, {}, Long},
      {"a size that wrapped", static_cast<std::uint32_t>(Long - FourGiB), Long, {}, Long},
      {"a right size, chunks after it", 1000, 1000, {{"JUNK", 3000000000}, {"JUNK", 2000000000}}, 1000},
  };
  TempFolder Folder;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Name = Folder / "long.wav";
    std::filesystem::remove(Name);
    Bytes Header = Riff({chunk("fmt ", FmtData(1, 2, 44100, 16))});
    AppendText(Header, "data");
    Append32(Header, C.DeclaredData);
    // The form's size as such a recorder leaves it: the largest, or wrapped as well.
    const std::uint32_t RiffSize =
        C.DeclaredData == 0xFFFFFFFF ? 0xFFFFFFFF : static_cast<std::uint32_t>(Header.size() - 8 + C.FileData);
    // Riff was called before the data header was added, so the size at bytes 4 to 7 is replaced
    // here, lowest byte first.
    for (int i = 0; i < 4; ++i) Header[4 + i] = static_cast<std::uint8_t>(RiffSize >> (8 * i));
    WriteFile(Name, Header);
    std::int64_t End = static_cast<std::int64_t>(Header.size()) + C.FileData;
    const Bytes Tail = Pattern(10);
    std::filesystem::resize_file(Name, static_cast<std::uintmax_t>(End));
    {
      std::fstream Out(Name, std::ios::binary | std::ios::in | std::ios::out);
      // The known bytes are the last ten of the audio, not of the file, so they mark where the
      // stream must end even if chunks follow.
      Out.seekp(static_cast<std::streamoff>(End - 10));
      Out.write(reinterpret_cast<const char*>(Tail.data()), 10);
      for (const auto& [Id, Size] : C.After) {
        Bytes ChunkHeader;
        AppendText(ChunkHeader, Id);
        Append32(ChunkHeader, static_cast<std::uint32_t>(Size));
        Out.seekp(static_cast<std::streamoff>(End));
        Out.write(reinterpret_cast<const char*>(ChunkHeader.data()), 8);
        // Only the 8-byte header of each chunk is written; End steps over its body, which stays a
        // hole. The sizes are even, so no pad bytes are needed.
        End += 8 + Size;
      }
    }
    // The body of the last chunk was never written, so the file must be extended once more or that
    // chunk would reach past the end.
    std::filesystem::resize_file(Name, static_cast<std::uintmax_t>(End));
    auto stream = WaveFileStream::OpenRead(Name);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetSize(), C.Read);
    EXPECT_FALSE(stream->IsDataShort());
    ASSERT_TRUE(stream->Seek(SeekFromEnd(-10)));
    Bytes Got(20);
    // Twenty bytes are asked for and ten given: the read stops at the end of the audio, in the
    // last case although the file goes on with another chunk.
    EXPECT_EQ(stream->Read(MakeBlock(Got.data(), 20)), 10);
    EXPECT_EQ(Bytes(Got.begin(), Got.begin() + 10), Tail);
    // More bytes read than declared means that the size was not believed, and then a warning is
    // due. This holds for the largest size and for the wrapped one.
    if (C.Read > C.DeclaredData) {
      EXPECT_NE(stream->Warning().find("runs on to the end of the file (" + std::to_string(C.Read) + " bytes)"),
                std::string::npos)
          << stream->Warning();
      EXPECT_EQ(stream->GetFormat()->Fact().SampleLength(), C.Read / 4);
    } else {
      EXPECT_EQ(stream->Warning(), "");
    }
  }
}

// Writes Header and then DataSize bytes as a sparse file with ten known bytes
// at its very end, and reads it back: the size, the frame count, the end.
void ExpectLargeFileRead(const Bytes& Header, std::int64_t DataSize, std::uint32_t Frames) {
  TempFolder Folder;
  const std::string Name = Folder / "large.wav";
  WriteFile(Name, Header);
  std::filesystem::resize_file(Name, Header.size() + static_cast<std::uintmax_t>(DataSize));
  const Bytes Tail = Pattern(10);
  {
    std::fstream Out(Name, std::ios::binary | std::ios::in | std::ios::out);
    Out.seekp(static_cast<std::streamoff>(Header.size() + DataSize - 10));
    Out.write(reinterpret_cast<const char*>(Tail.data()), 10);
  }
  std::string Why;
  auto stream = WaveFileStream::OpenRead(Name, &Why);
  ASSERT_TRUE(stream) << Why;
  EXPECT_EQ(stream->GetSize(), DataSize);
  EXPECT_EQ(stream->GetFormat()->Fact().SampleLength(), Frames);
  ASSERT_TRUE(stream->Seek(SeekFromEnd(-10)));
  // The position counts from the start of the audio, not of the file, and must keep its full value
  // past 32 bits.
  EXPECT_EQ(stream->GetPosition(), DataSize - 10);
  Bytes Got(20);
  EXPECT_EQ(stream->Read(MakeBlock(Got.data(), 20)), 10);
  EXPECT_EQ(Bytes(Got.begin(), Got.begin() + 10), Tail);
  EXPECT_FALSE(stream->IsDataShort());
}

TEST(WaveStreamRead, AnRf64DataChunkPastFourGibibytes) {
  // 5e9 bytes of data; in 8-bit mono its frames pass what the 32-bit count can say.
  const std::int64_t DataSize = 5000000000;
  // The form header, the "ds64" chunk of 8 + 28 bytes, the format chunk of 8 + 16 and the data
  // header make 80 bytes.
  const std::int64_t HeaderSize = 12 + 36 + 24 + 8;
  const struct {
    std::uint16_t Channels, Bits;
    // 16-bit stereo gives 5,000,000,000 / 4 = 1,250,000,000 frames. 8-bit mono would give
    // 5,000,000,000, more than 32 bits hold, so the count stops at 0xFFFFFFFF instead of wrapping.
    std::uint32_t Frames;
  } Cases[] = {{2, 16, 1250000000u}, {1, 8, 0xFFFFFFFFu}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Bits);
    Bytes Header = Rf64({chunk("ds64", Ds64(HeaderSize - 8 + DataSize, DataSize, C.Frames)),
                         chunk("fmt ", FmtData(1, C.Channels, 44100, C.Bits))});
    AppendText(Header, "data");
    Append32(Header, 0xFFFFFFFF);
    // HeaderSize has already gone into the "ds64" chunk, before the header existed, so a wrong sum
    // would give a wrong form size; this stops the test first.
    ASSERT_EQ(std::int64_t(Header.size()), HeaderSize);
    ExpectLargeFileRead(Header, DataSize, C.Frames);
  }
}

TEST(WaveStreamRead, OffsetsPastTwoGibibytes) {
  // A data chunk of 3e9 bytes.
  const std::int64_t DataSize = 3000000000;
  Bytes Header = Riff({chunk("fmt ", FmtData(1, 2, 44100, 16))});
  AppendText(Header, "data");
  Append32(Header, static_cast<std::uint32_t>(DataSize));
  // 44 - 8 + 3,000,000,000 still fits an unsigned 32-bit field, but not a signed one, which ends
  // at 2,147,483,647. A reader that keeps sizes or offsets in a signed 32-bit type would see them
  // turn negative.
  const std::uint32_t RiffSize = static_cast<std::uint32_t>(Header.size() - 8 + DataSize);
  for (int i = 0; i < 4; ++i) Header[4 + i] = static_cast<std::uint8_t>(RiffSize >> (8 * i));
  ExpectLargeFileRead(Header, DataSize, DataSize / 4);
}

}  // namespace
