// SPDX-License-Identifier: GPL-3.0-or-later
// RIFF chunk operations of RiffFile, over a disk file and over a library
// stream, and the streams made over a multimedia file.
#include <gtest/gtest.h>

#include "WaveTestSupport.h"
#include "stream/LibraryError.h"
#include "wave/RiffFile.h"
#include "wave/RiffFileStream.h"
#include "wave/StreamStore.h"

using namespace ondrix::stream;
using namespace ondrix::wave;

namespace {

// The same file opened from disk or kept in a memory stream.
class RiffTest : public ::testing::TestWithParam<bool> {
 protected:
  bool OnDisk() const { return GetParam(); }

  // Gives each test the same content through either backing. A further call overwrites the file or
  // replaces the memory stream, so be done with the earlier RiffFile first.
  std::unique_ptr<RiffFile> OpenWith(const Bytes& Content, FileOpenMode Mode) {
    if (OnDisk()) {
      WriteFile(fName, Content);
      return RiffFile::Open(fName, Mode);
    }
    fMemory = std::make_unique<MemoryDSStream>(Content);
    return RiffFile::OpenStream(*fMemory, Mode);
  }
  std::unique_ptr<RiffFile> OpenRead(const Bytes& Content) { return OpenWith(Content, omRead); }
  // On disk the file must be opened for writing, since a file opened with omRead refuses the data
  // when it is flushed. The memory stream accepts writes under omRead as well.
  std::unique_ptr<RiffFile> CreateNew() { return OpenWith({}, OnDisk() ? omWrite : omRead); }
  Bytes Written() { return OnDisk() ? ReadFile(fName) : fMemory->Content(); }

  TempFolder fFolder;
  // Built from fFolder, so it has to stay declared after it.
  std::string fName = fFolder / "riff.bin";
  std::unique_ptr<MemoryDSStream> fMemory;
};

// A seek by nothing moves nothing and returns where the file stands.
std::int64_t Position(RiffFile& MMIO) { return MMIO.Seek(SeekFromCurrent(0)); }

TEST_P(RiffTest, CreatedChunksGetTheirSizesAndPadBytes) {
  auto MMIO = CreateNew();
  ASSERT_TRUE(MMIO);
  auto Form = MMIO->CreateRiff(ckidWAVE);
  // Four bytes each for "RIFF", the size and the form type.
  ASSERT_EQ(Position(*MMIO), 12);
  auto Odd = MMIO->CreateChunk(*Form, StringToFourCC("abcd"));
  ASSERT_TRUE(Odd);
  const Bytes Five = {1, 2, 3, 4, 5};
  MMIO->Write(MakeBlock(Five.data(), 5));
  // Ascend takes the chunk over and completes it. Five data bytes are odd, so a pad byte follows:
  // 12 + 8 + 5 + 1 = 26.
  EXPECT_TRUE(MMIO->Ascend(std::move(Odd)));
  EXPECT_EQ(Position(*MMIO), 12 + 14);  // header, 5 bytes, pad byte
  auto Even = MMIO->CreateChunk(*Form, ckidData);
  MMIO->Write(MakeBlock(Five.data(), 4));
  EXPECT_TRUE(MMIO->Ascend(std::move(Even)));
  // The form is closed last because its size covers the chunks inside: 4 for the type, 14 and 12
  // for the chunks, 30 together.
  EXPECT_TRUE(MMIO->Ascend(std::move(Form)));
  // Must come before Written, which on disk reads the file by name and would miss bytes still in
  // the buffer.
  MMIO->Close();

  const Bytes Expected = Riff({chunk("abcd", Five), chunk("data", {1, 2, 3, 4})});
  EXPECT_EQ(Written(), Expected);
}

TEST_P(RiffTest, DescendFindsChunksInOrderAndStepsOverOddOnes) {
  const Bytes File = Riff({chunk("fmt ", {9, 9, 9}), chunk("LIST", Pattern(7)), chunk("data", {5, 6})});
  auto MMIO = OpenRead(File);
  ASSERT_TRUE(MMIO);
  auto Form = MMIO->DescendRiff(ckidWAVE);
  ASSERT_TRUE(Form);
  // For a form, the data offset points at the form type, just after the id and size, while the
  // position already lies behind the type at 12.
  EXPECT_EQ(Form->Info().dwDataOffset, 8);
  EXPECT_EQ(Form->Info().cksize, File.size() - 8);
  EXPECT_EQ(Position(*MMIO), 12);

  // A chunk the form lacks: none, and the next search looks at the same chunks.
  EXPECT_FALSE(MMIO->Descend(*Form, ckidFact));
  EXPECT_EQ(Position(*MMIO), 12);
  auto Data = MMIO->Descend(*Form, ckidData);
  ASSERT_TRUE(Data);
  EXPECT_EQ(Data->Info().cksize, 2u);
  // The form header takes 12 bytes, "fmt " 8 + 3 + 1 = 12 and LIST 8 + 7 + 1 = 16; the last 8 are
  // the header of data itself, so its content starts at 48.
  EXPECT_EQ(Data->Info().dwDataOffset, 12 + 12 + 16 + 8);
  std::uint8_t Got[2] = {};
  EXPECT_EQ(MMIO->Read(MakeBlock(Got, 2)), 2);
  EXPECT_EQ(Got[0], 5);
  EXPECT_TRUE(MMIO->Ascend(std::move(Data)));
  EXPECT_TRUE(MMIO->Ascend(std::move(Form)));

  // Ascending from an odd chunk lands after its pad byte.
  MMIO->Seek(SeekFromBeginning(0));
  Form = MMIO->DescendRiff(ckidWAVE);
  auto Fmt = MMIO->Descend(*Form, ckidFmt);
  ASSERT_TRUE(Fmt);
  EXPECT_TRUE(MMIO->Ascend(std::move(Fmt)));
  EXPECT_EQ(Position(*MMIO), 12 + 12);
  MMIO->Ascend(std::move(Form));
}

TEST_P(RiffTest, SearchesEndAtTheDeclaredEndOfTheForm) {
  struct Case {
    const char* Name;
    Bytes File;
    bool FindsData;
  };
  const Bytes Data = chunk("data", {1, 2});
  const Bytes Fmt = chunk("fmt ", Pattern(16));
  Bytes CutInHeader = Riff({Fmt, Data});
  // The data chunk is 10 bytes long. Removing it and keeping 5 leaves the file ending within an
  // 8-byte chunk header.
  CutInHeader.resize(CutInHeader.size() - Data.size() + 5);
  // In the second case the form size is 4 for the type plus 24 for the "fmt " chunk, so data lies
  // just outside the form. In the 4 GiB case the size is odd, and adding its pad byte in 32 bits
  // would wrap to 0. The search would then step straight onto data and find it, which is why the
  // expected answer is false.
  const Case Cases[] = {
      {"form size covers data", Riff({Fmt, Data}), true},
      {"form size stops before data", Riff({Fmt, Data}, 4 + 24), false},
      {"form size 0, a streaming writer's: to the end of the file", Riff({Fmt, Data}, 0), true},
      {"form size runs past the file", Riff({Fmt, Data}, 1000000), true},
      {"a chunk claims 4 GiB", Riff({chunk("JUNK", {}, 0xFFFFFFFF), Data}), false},
      {"file ends inside a header", CutInHeader, false},
  };
  for (const auto& C : Cases) {
    auto MMIO = OpenRead(C.File);
    ASSERT_TRUE(MMIO);
    auto Form = MMIO->DescendRiff(ckidWAVE);
    ASSERT_TRUE(Form) << C.Name;
    // The form itself is found in each case; only the search inside it differs.
    EXPECT_EQ(static_cast<bool>(MMIO->Descend(*Form, ckidData)), C.FindsData) << C.Name;
  }
}

TEST_P(RiffTest, DescendRiffStepsOverOtherTopLevelChunks) {
  Bytes File = chunk("JUNK", Pattern(3));
  // This form has a data chunk too, but the wrong type, so the search must pass over it as a
  // whole.
  const Bytes Other = Riff({chunk("data", {})}, -1, "AVI ");
  File.insert(File.end(), Other.begin(), Other.end());
  const Bytes Wave = Riff({chunk("data", {7})});
  File.insert(File.end(), Wave.begin(), Wave.end());
  auto MMIO = OpenRead(File);
  auto Form = MMIO->DescendRiff(ckidWAVE);
  ASSERT_TRUE(Form);
  // JUNK takes 8 + 3 + 1 = 12 bytes and the other form 20, so the WAVE form begins at 32 and its
  // data offset is 40.
  EXPECT_EQ(Form->Info().dwDataOffset, static_cast<std::int64_t>(12 + Other.size() + 8));
  EXPECT_FALSE(MMIO->DescendRiff(ckidWAVE));  // nothing after it
  EXPECT_FALSE(OpenRead(chunk("data", {1}))->DescendRiff(ckidWAVE));
}

INSTANTIATE_TEST_SUITE_P(Backing, RiffTest, ::testing::Values(true, false),
                         [](const auto& Info) { return Info.param ? "Disk" : "Stream"; });

TEST(MMIO, OpeningByName) {
  TempFolder Folder;
  const std::string Name = Folder / "new.wav";
  // Opening for reading does not create a missing file; it answers with null instead of raising an
  // error.
  EXPECT_FALSE(RiffFile::Open(Name, omRead));
  auto MMIO = RiffFile::Open(Name, omWrite);
  ASSERT_TRUE(MMIO);
  MMIO->Close();
  EXPECT_EQ(std::filesystem::file_size(Name), 0u);
  EXPECT_EQ(RiffFile::ModeFlags(omRead), 0u);
  EXPECT_EQ(RiffFile::ModeFlags(omWrite), 0x1001u);
  EXPECT_EQ(RiffFile::ModeFlags(omReadWrite), 2u);
}

TEST(MMIO, FailuresRaise) {
  TempFolder Folder;
  WriteFile(Folder / "a", {1, 2, 3});
  auto MMIO = RiffFile::Open(Folder / "a", omRead);
  std::uint8_t Byte = 0;
  MMIO->Write(MakeBlock(&Byte, 1));           // gathered in the buffer
  EXPECT_THROW(MMIO->Flush(), LibraryError);  // a read-only file
  EXPECT_THROW(MMIO->Seek(SeekFromBeginning(-1)), LibraryError);
  SeekRequest Bad;
  // The cast gets a value past the compiler that Seek has to refuse at run time.
  Bad.Origin = static_cast<SeekOrigin>(3);
  EXPECT_THROW(MMIO->Seek(Bad), LibraryError);
}

TEST(MMIO, FourCC) {
  // Short names are filled up with spaces, and long ones are cut after four characters, as the
  // next line shows.
  EXPECT_EQ(StringToFourCC("fmt"), StringToFourCC("fmt "));
  EXPECT_EQ(StringToFourCC("WAVEFORM"), ckidWAVE);
  EXPECT_EQ(ckidRIFF, 0x46464952u);  // 'R' in the lowest byte
  // The length is given because a plain C string would end at the zero byte. That byte is shown as
  // a question mark, and the missing fourth character becomes a space.
  EXPECT_EQ(FourCCToString(StringToFourCC(std::string_view("a\0b", 3))), "a?b ");
}

TEST(MMIOIOProc, TracksTheDiskOffsetOfTheStream) {
  MemoryDSStream Store(Pattern(500));
  StreamStore Proc(Store);
  std::uint8_t Buffer[100];
  EXPECT_EQ(Proc.Read(Buffer, 100), 100);
  EXPECT_EQ(Proc.lDiskOffset, 100);
  EXPECT_EQ(Proc.Seek(-10, StoreOrigin::Current), 90);
  EXPECT_EQ(Proc.Seek(0, StoreOrigin::End), 500);
  EXPECT_EQ(Proc.lDiskOffset, Store.GetPosition());
  // A refused seek answers -1 here and does not throw. It also leaves the offset at 500, so the
  // four bytes written next end at 504.
  EXPECT_EQ(Proc.Seek(-1, StoreOrigin::Set), -1);
  EXPECT_EQ(Proc.Write(Buffer, 4), 4);
  EXPECT_EQ(Proc.lDiskOffset, 504);
}

TEST(MMIOStream, CannotTellItsPositionButItsChunkStreamsCan) {
  const Bytes File = Riff({chunk("data", Pattern(10))});
  MemoryDSStream Store(File);
  auto stream = RiffFileStream::OpenStream(Store, omRead);
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->GetPosition(), -1);
  EXPECT_EQ(stream->GetSize(), -1);
  auto Form = stream->MMIO().DescendRiff(ckidWAVE);
  auto Data = stream->MMIO().Descend(*Form, ckidData);
  // The window counts from the start of the chunk's data, not of the file, and ends with the
  // chunk: of the 16 bytes asked for below, it delivers 10.
  auto Window = stream->ChunkStream(*Data);
  EXPECT_EQ(Window->GetPosition(), 0);
  EXPECT_EQ(Window->GetSize(), 10);
  Bytes Got(16);
  EXPECT_EQ(Window->Read(MakeBlock(Got.data(), 16)), 10);
  EXPECT_EQ(Window->GetPosition(), 10);
  EXPECT_EQ(Bytes(Got.begin(), Got.begin() + 10), Pattern(10));
}

}  // namespace
