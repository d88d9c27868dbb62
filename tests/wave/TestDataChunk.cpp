// What the WAVE reader takes of a "data" chunk that does not say plainly how
// long it is, of a second "data" chunk, and of a fact that the data
// contradicts; and the fact that the writer leaves.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "WaveTestSupport.h"
#include "wave/TDSMMIOWaveStream.h"

namespace {

struct ReadCase {
  const char* Name;
  Bytes File;
  std::uint32_t SampleLength;  // of 16-bit stereo audio
  const char* Warning;         // a part of the warning, or empty for none
};

void PrintTo(const ReadCase& Case, std::ostream* Out) { *Out << Case.Name; }

const Bytes kAudio = Pattern(400);  // 100 frames of 16-bit stereo

Bytes Format() { return Chunk("fmt ", FmtData(1, 2, 44100, 16)); }

std::vector<ReadCase> ReadCases() {
  const Bytes Audio = Chunk("data", kAudio);
  return {
      {"DataThenList", Riff({Format(), Audio, Chunk("LIST", Pattern(6))}), 100, ""},
      {"SizeUnknown", Riff({Format(), Chunk("data", kAudio, 0xFFFFFFFF)}, 0xFFFFFFFF), 100,
       "declares 0xFFFFFFFF bytes, as recorders write past the 4 GiB limit of a WAVE file: read to the end of "
       "the file, 400 bytes"},
      {"SecondDataAfter", Riff({Format(), Audio, Chunk("data", Pattern(8))}), 100,
       "the \"data\" chunk at byte 444 is not read (only the one at byte 36 is)"},
      {"DataBeforeFormat", Riff({Chunk("data", Pattern(8)), Format(), Audio}), 100,
       "the \"data\" chunk at byte 12 is not read (only the one at byte 52 is)"},
      {"FactClaimsMore", Riff({Format(), Fact(1000), Audio}), 100,
       "the \"fact\" chunk claims 1000 samples, but the data holds only 100: the fact is ignored"},
      {"FactAbsurd", Riff({Format(), Fact(0xFFFFFFFF), Audio}), 100, "claims 4294967295 samples"},
      {"FactClaimsLess", Riff({Format(), Fact(60), Audio}), 60, ""},
      {"FactZero", Riff({Format(), Fact(0), Audio}), 100, ""},
  };
}

class DataChunkRead : public testing::TestWithParam<ReadCase> {};

TEST_P(DataChunkRead, ReadsTheAudioAndSaysWhatWasOdd) {
  const ReadCase& Case = GetParam();
  MemoryDSStream Store(Case.File);
  std::string Why;
  auto Stream = TDSMMIOWaveStream::OpenReadStream(Store, &Why);
  ASSERT_TRUE(Stream) << Why;
  EXPECT_EQ(Stream->GetSize(), 400);
  EXPECT_EQ(ReadAll(*Stream), kAudio);
  EXPECT_EQ(Stream->GetFormat()->Fact().SampleLength(), Case.SampleLength);
  if (*Case.Warning == '\0')
    EXPECT_EQ(Stream->Warning(), "");
  else
    EXPECT_NE(Stream->Warning().find(Case.Warning), std::string::npos) << Stream->Warning();
}

INSTANTIATE_TEST_SUITE_P(Files, DataChunkRead, testing::ValuesIn(ReadCases()),
                         [](const testing::TestParamInfo<ReadCase>& Info) { return Info.param.Name; });

// Sparse files past 4 GiB: a header, then the data to the end of the file,
// of which only the last bytes were ever written.
struct LongCase {
  const char* Name;
  std::uint32_t RiffSize;
  std::uint32_t DataSize;
  bool ChunksAfter;     // the declared data is followed by chunks that fill the file
  bool ReadToTheEnd;
  const char* Warning;  // a part of the warning, or empty for none
};


constexpr std::int64_t kPastLimit = (std::int64_t{1} << 32) + 1000;  // bytes after the header

TEST(DataChunkLong, FilesPastFourGibibytes) {
  const LongCase Cases[] = {
      // What a recorder writes once it passes the limit.
      {"SizeUnknown", 0xFFFFFFFF, 0xFFFFFFFF, false, true, "declares 0xFFFFFFFF bytes"},
      // The true sizes modulo 2^32.
      {"SizeWrapped", 1036, 1000, false, true, "declares 1000 bytes, but more than 4 GiB follow that are no chunks"},
      // A short data chunk and chunks after it: all as declared.
      {"ChunksAfterTheData", 0xFFFFFFFF, 1000, true, false, ""},
  };
  TempFolder Folder;
  for (const LongCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::string Name = Folder / (std::string(Case.Name) + ".wav");
    Bytes Header = Riff({Format()}, Case.RiffSize);
    AppendText(Header, "data");
    Append32(Header, Case.DataSize);
    const std::int64_t FileSize = static_cast<std::int64_t>(Header.size()) + kPastLimit;
    if (Case.ChunksAfter) {
      // Two chunks fill what follows 1000 bytes of audio.
      AppendText(Header, std::string(1000, '\0'));
      AppendText(Header, "JUNK");
      Append32(Header, 0xFFFFFFF0u);
      WriteFile(Name, Header);
      std::filesystem::resize_file(Name, static_cast<std::uintmax_t>(Header.size()) + 0xFFFFFFF0u);
      Bytes Second = {'J', 'U', 'N', 'K', 0, 0, 0, 0};
      const auto SecondSize = static_cast<std::uint32_t>(FileSize - std::filesystem::file_size(Name) - 8);
      for (int i = 0; i < 4; ++i) Second[4 + i] = static_cast<std::uint8_t>(SecondSize >> (8 * i));
      std::ofstream(Name, std::ios::binary | std::ios::app)
          .write(reinterpret_cast<const char*>(Second.data()), static_cast<std::streamsize>(Second.size()));
    } else {
      WriteFile(Name, Header);
    }
    std::filesystem::resize_file(Name, static_cast<std::uintmax_t>(FileSize));
    const Bytes Tail = Pattern(10, 7);
    {
      std::fstream Out(Name, std::ios::binary | std::ios::in | std::ios::out);
      Out.seekp(static_cast<std::streamoff>(FileSize - 10));
      if (!Case.ChunksAfter) Out.write(reinterpret_cast<const char*>(Tail.data()), 10);
    }
    struct stat Info {};
    ASSERT_EQ(stat(Name.c_str(), &Info), 0);
    EXPECT_LT(Info.st_blocks * 512, 1 << 20) << "the file is sparse";

    std::string Why;
    auto Stream = TDSMMIOWaveStream::OpenRead(Name, &Why);
    ASSERT_TRUE(Stream) << Why;
    const std::int64_t Size = Case.ReadToTheEnd ? kPastLimit : 1000;
    EXPECT_EQ(Stream->GetSize(), Size);
    EXPECT_EQ(Stream->GetFormat()->Fact().SampleLength(), static_cast<std::uint32_t>(Size / 4));
    EXPECT_FALSE(Stream->IsDataShort());
    if (*Case.Warning == '\0')
      EXPECT_EQ(Stream->Warning(), "");
    else
      EXPECT_NE(Stream->Warning().find(Case.Warning), std::string::npos) << Stream->Warning();
    if (Case.ReadToTheEnd) {
      // The last bytes of the file are the last of the audio.
      ASSERT_TRUE(Stream->Seek(SeekFromEnd(-10)));
      Bytes Got(20);
      EXPECT_EQ(Stream->Read(MakeBlock(Got.data(), 20)), 10);
      EXPECT_EQ(Bytes(Got.begin(), Got.begin() + 10), Tail);
    }
    Stream.reset();
    std::filesystem::remove(Name);
  }
}

TEST(DataChunkRead, SourcesThatAreNoRegularFilesAreRefusedAtOnce) {
  TempFolder Folder;
  const std::string Fifo = Folder / "pipe.wav";
  ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
  std::string Why;
  EXPECT_FALSE(TDSMMIOWaveStream::OpenRead(Fifo, &Why));  // never waits for a writer
  EXPECT_EQ(Why, Fifo + ": not a regular file but a FIFO: nothing is read from it");
  EXPECT_FALSE(TDSMMIOWaveStream::OpenRead("/dev/zero", &Why));
  EXPECT_EQ(Why, "/dev/zero: not a regular file but a device: nothing is read from it");
  EXPECT_FALSE(TDSMMIOWaveStream::ReadFormat(Folder / "", &Why));
  EXPECT_NE(Why.find("not a regular file but a folder"), std::string::npos) << Why;
}

// The fact a writer leaves counts the audio it holds, whatever it was given at the start.
TEST(DataChunkWrite, TheFactCountsWhatWasWritten) {
  const auto Mp3 = [] {
    Bytes Record = FmtData(WAVE_FORMAT_MPEGLAYER3, 2, 44100, 0, true, {1, 0, 2, 0, 0, 0, 0x80, 1, 1, 0, 0x71, 5}, 1);
    Record.resize(32, 0);
    auto Format = std::make_unique<TDSWaveFormat>(32);
    std::copy(Record.begin(), Record.end(), reinterpret_cast<std::uint8_t*>(Format->Data()));
    Format->MarkLoaded();
    return Format;
  }();
  const TDSWaveFact Absurd(0xFFFFFFFF);
  const auto Write = [&](TDSWaveFormat& Format, std::int64_t Bytes, std::int64_t Told, bool& Clean) {
    MemoryDSStream Store;
    auto Stream = TDSMMIOWaveStream::OpenWriteStream(Store, *TDSWaveStreamFormat::CreateFromFormatAndFact(&Format, &Absurd));
    const ::Bytes Audio = Pattern(static_cast<std::size_t>(Bytes));
    EXPECT_EQ(Stream->Write(MakeBlock(Audio.data(), Bytes)), Bytes);
    if (Told >= 0) Stream->SetWrittenSampleLength(Told);
    Clean = Stream->Finish();
    return Store.Content();
  };
  bool Clean = false;
  // PCM counts its own frames; a count from the chain agrees with them.
  EXPECT_EQ(Read32(Write(*Pcm(1, 8000, 16), 4000, -1, Clean), 48), 2000u);
  EXPECT_TRUE(Clean);
  // Compressed audio takes the count it is told, or keeps what it was given.
  EXPECT_EQ(Read32(Write(*Mp3, 1000, 1234, Clean), 60), 1234u);
  EXPECT_TRUE(Clean);
  EXPECT_EQ(Read32(Write(*Mp3, 1000, -1, Clean), 60), 0xFFFFFFFFu);
  // A length that no fact can hold fails the file.
  Write(*Mp3, 1000, std::int64_t{1} << 32, Clean);
  EXPECT_FALSE(Clean);
}

}  // namespace
