// SPDX-License-Identifier: GPL-3.0-or-later
// The wave format records: completion, loading from "fmt " chunk data,
// copies, facts, pairs and lists.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "WaveTestSupport.h"
#include "codecs/ACM.h"
#include "stream/ConversionError.h"
#include "stream/LibraryError.h"
#include "stream/MemoryByteStream.h"
#include "wave/WaveFormatList.h"
#include "wave/WaveStreamFormat.h"

using namespace ondrix::stream;
using namespace ondrix::wave;

namespace {

// The stream gets its own copy of Record, and the size passed is the record's full length, so the
// declared size and the data agree. A refused record comes back as a null pointer, with the reason
// in Why when the caller gave one.
std::unique_ptr<WaveFormat> Load(const Bytes& Record, std::string* Why = nullptr) {
  MemoryByteStream stream{Bytes(Record)};
  return WaveFormat::ReadFrom(stream, static_cast<std::int64_t>(Record.size()), Why);
}

TEST(WaveFormat, PcmCompletesFromItsFourBasicFields) {
  struct Case {
    std::uint16_t Channels;
    std::uint32_t Rate;
    std::uint16_t Bits;
    std::uint16_t Align;
    std::uint32_t BytesPerSec;
  };
  // BlockAlign is Channels * (Bits / 8) with the division rounded down, and bytes per second is
  // Rate times that. For 12 bits: 2 * 1 = 2 and 44100 * 2 = 88200. For six channels of 24 bits: 6
  // * 3 = 18 and 96000 * 18 = 1728000.
  for (const Case& C : {Case{2, 44100, 16, 4, 176400}, Case{2, 44100, 12, 2, 88200}, Case{1, 8000, 8, 1, 8000},
                        Case{6, 96000, 24, 18, 1728000}}) {
    auto Format = Pcm(C.Channels, C.Rate, C.Bits);
    ASSERT_TRUE(Format->IsComplete());
    EXPECT_EQ(Format->BlockAlign(), C.Align);
    EXPECT_EQ(Format->AvgBytesPerSec(), C.BytesPerSec);
    EXPECT_EQ(Format->Data()->cbSize, 0);
    // 18 bytes of WAVEFORMATEX, no extra bytes, and two trailing bytes.
    EXPECT_EQ(Format->Size(), 20);
  }
  auto Format = Pcm(2, 44100, 16);
  // 3000 ms at 176400 bytes per second: 176400 * 3 = 529200.
  EXPECT_EQ(Format->MillisecondsToBytes(3000), 529200);
  // A changed basic field makes the derived ones be computed again.
  Format->SetChannels(1);
  // The mask is read before the getter is called, while the derived field is still marked unknown.
  // The getter then works it out from the new channel count: 1 * (16 / 8) = 2.
  EXPECT_EQ(Format->Known() & FieldBit(wfBlockAlign), 0u);
  EXPECT_EQ(Format->BlockAlign(), 2);
}

TEST(WaveFormat, PartialFormatsStayPartial) {
  auto Format = WaveFormat::CreateDefault();
  EXPECT_FALSE(Format->HasFields());
  Format->SetFormatTag(WAVE_FORMAT_MPEGLAYER3);
  Format->SetChannels(2);
  Format->SetSamplesPerSec(44100);
  // Zero is a value like any other here: setting it marks the field as known, which is why Known()
  // equals wfBasicFields below. The format is still not complete, because the four basic fields
  // complete a PCM format but not this tag.
  Format->SetBitsPerSample(0);
  EXPECT_TRUE(Format->HasFields());
  EXPECT_FALSE(Format->IsComplete());
  EXPECT_EQ(Format->Known(), wfBasicFields);
  EXPECT_EQ(Format->FormatTag(), WAVE_FORMAT_MPEGLAYER3);
  EXPECT_EQ(Format->SamplesPerSec(), 44100u);
  // Whatever depends on an unknown field throws instead of returning zero, and that includes
  // writing the record out.
  EXPECT_THROW(Format->Size(), LibraryError);
  EXPECT_THROW(Format->BlockAlign(), LibraryError);
  EXPECT_THROW(Format->MillisecondsToBytes(1000), LibraryError);
  MemoryByteStream Sink;
  EXPECT_THROW(Format->WriteTo(Sink), LibraryError);
  EXPECT_THROW(WaveFormat::CreateDefault()->Channels(), LibraryError);
}

TEST(WaveFormat, MarkLoadedCompletesWhatACodecWrote) {
  // Writing through Data() goes past the setters, so MarkLoaded() has to come after the writes; it
  // declares the fields known and relies on the tag and cbSize already stored. Size is then 18 +
  // 12 + 2 = 32, within the 40 bytes reserved.
  WaveFormat Mp3(40);
  WAVEFORMATEX* Record = Mp3.Data();
  Record->wFormatTag = WAVE_FORMAT_MPEGLAYER3;
  Record->cbSize = 12;
  Mp3.MarkLoaded();
  EXPECT_TRUE(Mp3.IsComplete());
  EXPECT_EQ(Mp3.Size(), 32);

  WaveFormat Linear(20);
  Linear.Data()->wFormatTag = WAVE_FORMAT_PCM;
  // PCM carries no extra bytes, so MarkLoaded() resets this count. If 77 were kept, Size would be
  // 18 + 77 + 2 = 97, far past the 20-byte buffer.
  Linear.Data()->cbSize = 77;
  Linear.MarkLoaded();
  EXPECT_EQ(Linear.Data()->cbSize, 0);
  EXPECT_EQ(Linear.Size(), 20);
}

TEST(WaveFormat, Matches) {
  auto Stereo16 = Pcm(2, 44100, 16);
  // Only the fields known in the format on the left are compared, so a partial format works as a
  // filter: one with just the channels set matches on channels alone, and an empty one matches
  // everything.
  WaveFormat Mp3Only, StereoOnly, Nothing;
  Mp3Only.SetFormatTag(WAVE_FORMAT_MPEGLAYER3);
  StereoOnly.SetChannels(2);
  EXPECT_FALSE(Mp3Only.Matches(*Stereo16));
  EXPECT_TRUE(StereoOnly.Matches(*Stereo16));
  EXPECT_TRUE(Nothing.Matches(*Stereo16));
  EXPECT_FALSE(Pcm(1, 44100, 16)->Matches(*Stereo16));
  EXPECT_FALSE(Pcm(2, 48000, 16)->Matches(*Stereo16));
  EXPECT_FALSE(Pcm(2, 44100, 8)->Matches(*Stereo16));
}

TEST(WaveFormat, ReadFromAcceptsWhatOtherWritersMake) {
  // ffmpeg writes a 30-byte MPEG Layer-3 record (18 + cbSize 12): the two
  // trailing bytes become zeros.
  const Bytes Mp3Extra = {1, 0, 2, 0, 0, 0, 0x80, 1, 1, 0, 0x71, 5};
  // The block alignment is given explicitly because FmtData would otherwise derive it from the
  // bits, and 0 bits would give 0.
  auto Mp3 = Load(FmtData(WAVE_FORMAT_MPEGLAYER3, 2, 44100, 0, true, Mp3Extra, 1152));
  ASSERT_TRUE(Mp3);
  ASSERT_EQ(Mp3->Size(), 32);
  // Asserted, not merely expected, since the checks below read raw bytes up to index 31.
  ASSERT_GE(Mp3->Capacity(), 32);
  const auto* Raw = reinterpret_cast<const std::uint8_t*>(Mp3->Data());
  EXPECT_EQ(Bytes(Raw + 18, Raw + 30), Mp3Extra);
  EXPECT_EQ(Raw[30], 0);
  EXPECT_EQ(Raw[31], 0);

  struct Case {
    const char* Name;
    Bytes Record;
    std::uint16_t Tag;
    std::int32_t Size;
  };
  const Case Cases[] = {
      {"16-byte PCM", FmtData(1, 2, 44100, 16), 1, 20},
      {"18-byte PCM with a stray cbSize", FmtData(1, 2, 44100, 16, true, {}, 0), 1, 20},
      {"16-byte float", FmtData(3, 2, 48000, 32), 3, 20},
      {"18-byte float", FmtData(3, 2, 48000, 32, true), 3, 20},
      {"40-byte extensible", FmtData(0xFFFE, 6, 48000, 24, true, Pattern(22)), 0xFFFE, 42},
      {"record longer than its cbSize",
       [] {
         auto R = FmtData(3, 1, 8000, 32, true);
         // The record grows to 30 bytes while its cbSize stays 0, so the 12 filler bytes are not
         // counted and Size is 18 + 0 + 2 = 20.
         R.resize(30, 0xAB);
         return R;
       }(),
       3, 20},
  };
  for (const auto& C : Cases) {
    std::string Why;
    auto Format = Load(C.Record, &Why);
    ASSERT_TRUE(Format) << C.Name << ": " << Why;
    EXPECT_TRUE(Format->IsComplete()) << C.Name;
    EXPECT_EQ(Format->FormatTag(), C.Tag) << C.Name;
    EXPECT_EQ(Format->Size(), C.Size) << C.Name;
    EXPECT_LE(Format->Size(), Format->Capacity()) << C.Name;
  }
}

TEST(WaveFormat, ReadFromRefusesRecordsThatCannotDescribeAudio) {
  Bytes Short = FmtData(1, 2, 44100, 16);
  Short.resize(14);
  Bytes HugeClaim = FmtData(0x55, 2, 44100, 0, true, Pattern(12), 1152);
  // Bytes 16 and 17 hold cbSize, low byte first, so the record now claims 65535 extra bytes while
  // only 12 follow.
  HugeClaim[16] = 0xFF;
  HugeClaim[17] = 0xFF;
  struct Case {
    const char* Name;
    Bytes Record;
    std::int64_t Size;  // as the chunk declares it; -1 for the record's own
    // A fragment to be found in the reported reason, so each case must fail on its own check and
    // not on some other one.
    const char* Why;
  };
  const Case Cases[] = {
      {"under 16 bytes", Short, -1, "fewer than 16"},
      {"cbSize beyond the record", HugeClaim, -1, "claims 65535 extra bytes"},
      {"0 channels", FmtData(1, 0, 44100, 16), -1, "0 channels"},
      {"0 Hz", FmtData(1, 2, 0, 16), -1, "0 samples per second"},
      {"PCM of 0 bits", FmtData(1, 2, 44100, 0), -1, "not 1 to 64"},
      {"PCM of 65 bits", FmtData(1, 2, 44100, 65), -1, "not 1 to 64"},
      {"cut short", FmtData(1, 2, 44100, 16), 24, "cut short"},
      {"larger than any record", FmtData(1, 2, 44100, 16), 70000, "more than any format"},
  };
  for (const auto& C : Cases) {
    // Load() always declares the record's true length, so the stream is built here to let a case
    // declare another: 24 or 70000 bytes over a record of 16.
    MemoryByteStream stream{Bytes(C.Record)};
    std::string Why;
    const std::int64_t Size = C.Size >= 0 ? C.Size : static_cast<std::int64_t>(C.Record.size());
    EXPECT_FALSE(WaveFormat::ReadFrom(stream, Size, &Why)) << C.Name;
    EXPECT_NE(Why.find(C.Why), std::string::npos) << C.Name << ": " << Why;
  }
}

TEST(WaveFormat, WriteToWritesTheRecordWithItsTrailingBytes) {
  auto Format = Pcm(2, 44100, 16);
  MemoryByteStream Sink;
  ASSERT_TRUE(Format->WriteTo(Sink));
  Bytes Expected = FmtData(1, 2, 44100, 16, true);
  // FmtData ends after cbSize at 18 bytes; the two zeros bring it to the 20 that WriteTo puts out.
  Expected.resize(20, 0);
  EXPECT_EQ(Sink.Bytes(), Expected);
}

TEST(WaveFormat, Copies) {
  WaveFormat Large(50);
  std::memset(Large.Data(), 0x5A, 50);
  Large.MarkLoaded();  // tag 0x5A5A, cbSize 0x5A5A: Size past the buffer, so it grows
  WaveFormat Small(20);
  Small.Assign(&Large);
  EXPECT_EQ(Small.Capacity(), Large.Capacity());
  // Compares the whole grown buffer. cbSize 0x5A5A is 23130, so Size is 18 + 23130 + 2 = 23150,
  // well beyond the 50 bytes filled above.
  EXPECT_EQ(std::memcmp(Small.Data(), Large.Data(), static_cast<size_t>(Large.Capacity())), 0);
  EXPECT_EQ(Small.Known(), wfAllFields);

  // Assigning null forgets the fields but keeps the buffer, so the capacity does not shrink.
  Small.Assign(nullptr);
  EXPECT_FALSE(Small.HasFields());
  EXPECT_EQ(Small.Capacity(), Large.Capacity());

  WaveFormat Bare;
  EXPECT_EQ(Bare.Capacity(), 0);
  // The source is a temporary that is gone after this statement, so the checks below hold only if
  // the clone has its own data.
  auto Copy = CloneOf(*Pcm(1, 22050, 8));
  EXPECT_TRUE(Copy->IsComplete());
  EXPECT_EQ(Copy->SamplesPerSec(), 22050u);

  WaveFact Fact;
  try {
    Bare.Assign(&Fact);
    ADD_FAILURE() << "no conversion error";
  } catch (const ConversionError& E) {
    EXPECT_STREQ(E.what(), "Cannot assign a TDSWaveFact to a TDSWaveFormat");
  }
}

TEST(WaveFormat, ReserveMaxMakesRoomForAnyCodecsFormat) {
  std::uint32_t Largest = 0;
  ASSERT_EQ(acmMetrics(ACM_METRIC_MAX_SIZE_FORMAT, &Largest), MMSYSERR_NOERROR);
  auto Format = WaveFormat::CreateDefault();
  Format->SetChannels(2);
  Format->ReserveMax();
  EXPECT_GE(Format->Capacity(), static_cast<std::int32_t>(Largest));
  EXPECT_EQ(Format->Channels(), 2);  // contents kept
}

TEST(WaveFact, ReadsFourBytesOfAChunkOfFourOrMore) {
  MemoryByteStream stream{Bytes{0x44, 0xAC, 0, 0, 9, 9, 9, 9}};
  EXPECT_FALSE(WaveFact::ReadFrom(3, stream));
  // A refused size consumes nothing, which lets the next call read the same stream from its start.
  EXPECT_EQ(stream.Position(), 0);
  auto Fact = WaveFact::ReadFrom(8, stream);
  ASSERT_TRUE(Fact);
  EXPECT_EQ(Fact->SampleLength(), 44100u);
  // Just four of the eight declared bytes are consumed; moving past the rest of the chunk is left
  // to the caller.
  EXPECT_EQ(stream.Position(), 4);
  MemoryByteStream Short{Bytes{1, 2}};
  EXPECT_FALSE(WaveFact::ReadFrom(4, Short));

  MemoryByteStream Sink;
  EXPECT_THROW(WaveFact().WriteTo(Sink), LibraryError);
  EXPECT_TRUE(WaveFact(441000).WriteTo(Sink));
  // 441000 is 0x06BAA8, stored low byte first.
  EXPECT_EQ(Sink.Bytes(), (Bytes{0xA8, 0xBA, 0x06, 0}));
}

TEST(WaveStreamFormat, CopiesAndRefusals) {
  auto Format = Pcm(2, 44100, 16);
  WaveFact Fact(1234);
  auto Pair = WaveStreamFormat::CreateFromFormatAndFact(Format.get(), &Fact);
  EXPECT_EQ(Pair->Fact().SampleLength(), 1234u);
  EXPECT_TRUE(Pair->Format().Matches(*Format));

  WaveStreamFormat Other;
  // Assign goes by what the source really is: a pair brings format and fact, a lone format clears
  // the fact.
  Other.Assign(Pair.get());
  EXPECT_EQ(Other.Fact().SampleLength(), 1234u);
  EXPECT_EQ(Other.Format().BlockAlign(), 4);
  Other.Assign(Format.get());  // a format alone: no fact
  EXPECT_FALSE(Other.Fact().IsValid());

  WaveFormat Plain;
  Plain.Assign(Pair.get());  // a pair copied into a format gives its format part
  EXPECT_EQ(Plain.SamplesPerSec(), 44100u);

  WaveFormat Partial;
  Partial.SetFormatTag(WAVE_FORMAT_MPEGLAYER3);
  // A pair takes complete formats only, and this one knows nothing but its tag.
  EXPECT_THROW(Other.Assign(&Partial), LibraryError);
  EXPECT_THROW(Other.AssignFormat(nullptr), LibraryError);
  EXPECT_THROW(WaveStreamFormat::CreateFromFormat(nullptr), LibraryError);
  try {
    // Unlike WaveFormat, where assigning null clears the fields, a pair refuses it with a
    // conversion error.
    Other.Assign(nullptr);
    ADD_FAILURE() << "no conversion error";
  } catch (const ConversionError& E) {
    EXPECT_STREQ(E.what(), "Cannot assign a nil to a TDSWaveStreamFormat");
  }
  auto Clone = CloneOf(*Pair);
  EXPECT_EQ(Clone->Fact().SampleLength(), 1234u);
}

// A format that notes the order in which formats are destroyed.
class NotedFormat : public WaveFormat {
 public:
  NotedFormat(std::vector<int>& Log, int Id) : fLog(Log), fId(Id) {}
  ~NotedFormat() override { fLog.push_back(fId); }

 private:
  // Held by reference and written to in the destructor, so the vector must outlive every
  // NotedFormat that uses it.
  std::vector<int>& fLog;
  int fId;
};

TEST(WaveFormatList, OwnsItsFormatsAndDestroysThemFromTheFirst) {
  // Declared outside the block so that it still exists when the list's destructor records the last
  // formats.
  std::vector<int> Log;
  {
    WaveFormatList List;
    for (int Id = 0; Id < 4; ++Id) List.Add(std::make_unique<NotedFormat>(Log, Id));
    auto Taken = List.Extract(1);
    EXPECT_EQ(List.Count(), 3u);
    // With 1 extracted the list holds 0, 2, 3, so index 2 is now the format with Id 3. Resetting
    // Taken then logs 1, and the list's end logs 0 and 2.
    List.Delete(2);
    EXPECT_EQ(Log, (std::vector<int>{3}));
    EXPECT_THROW(List.Items(5), LibraryError);
    Taken.reset();
  }
  EXPECT_EQ(Log, (std::vector<int>{3, 1, 0, 2}));
}

}  // namespace
