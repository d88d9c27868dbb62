/*
 * Reads and writes WAVE files through a TDSMMIOStream. Opening for reading walks the RIFF form,
 * "fmt ", an optional "fact" and "data", then gathers tags and oddities, which Warning joins into
 * one text. Opening for writing puts down the same headers and leaves the RIFF and data chunks
 * open until Finish sets the fact, closes the data, appends the trailing chunks, states the
 * average rate and closes the form. In both directions the audio passes through fData, a child
 * stream windowed on the data chunk, and Finish ends the use of the file.
 */
#include "wave/TDSMMIOWaveStream.h"

#include "wave/BytesAfterForm.h"
#include "wave/WaveDataChunk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <cstddef>
#include <string_view>

#include "codecs/FormatRecord.h"
#include "codecs/Mp3Driver.h"
#include "stream/EDSError.h"
#include "stream/TDSCombinedStream.h"
#include "wave/Id3Tags.h"
#include "wave/MetadataChunks.h"
#include "wave/WaveRecordFixes.h"

namespace ondrix::wave {

namespace {

// The largest value a 32-bit size field can hold, 4294967295. It also caps sample counts, since
// the fact stores them in 32 bits.
constexpr std::int64_t RiffLimit = std::numeric_limits<std::uint32_t>::max();

// Why may be null when the caller wants no reason. The empty result lets a caller refuse and
// return in one statement.
std::unique_ptr<TDSMMIOWaveStream> Refuse(std::string* Why, std::string Reason) {
  if (Why) *Why = std::move(Reason);
  return nullptr;
}

// The id and the size take the 8 bytes before the data, so a chunk whose data starts at byte 20 is
// reported at byte 12, where its id stands.
std::string ChunkAt(const char* Name, const TDSRiffChunk& Chunk) {
  return std::string("the \"") + Name + "\" chunk at byte " + std::to_string(Chunk.Info().dwDataOffset - 8);
}

// Bytes of one sample frame of uncompressed audio (PCM or IEEE float, plain
// or extensible: the block alignment); 0 for every other format.
std::int64_t SampleFrameBytes(TDSWaveFormat& Format) {
  codecs::FormatRecord Record;
  // A record that cannot be decoded is treated like compressed audio: the answer is 0, and callers
  // then do not count samples from bytes.
  if (codecs::readFormat(Format.Data(), static_cast<std::uint32_t>(Format.Capacity()), Record) != MMSYSERR_NOERROR ||
      !Record.isPcmLayout())
    return 0;
  return Format.BlockAlign();
}

// Shifts give the same bytes on any host: 0x01020304 is written as 04 03 02 01. False when the
// stream does not take all four.
bool WriteLittleEndian32(stream::TStream& Bytes, std::uint32_t Value) {
  const std::uint8_t Le[4] = {static_cast<std::uint8_t>(Value), static_cast<std::uint8_t>(Value >> 8),
                              static_cast<std::uint8_t>(Value >> 16), static_cast<std::uint8_t>(Value >> 24)};
  return Bytes.WriteBuffer(Le, 4);
}

// Metadata chunks larger than this (an ID3 tag with pictures, say) are not read.
constexpr std::int64_t MaxMetadataBytes = 16 << 20;

// Reads the data of every chunk Id of the form, in file order, into Read.
template <typename Reader>
void ForEachChunk(TDSMMIO& MMIO, stream::TStream& Bytes, const TDSRiffChunk& Riff, TDSFourCC Id, const char* Name,
                  std::vector<std::string>& Warnings, Reader Read) {
  // The form's data opens with the 4-byte form type, so its chunks start 4 bytes in, at byte 12
  // when the data offset is 8. Each call starts over from there, so it finds chunks on either side
  // of the audio wherever the last search ended.
  const std::int64_t FormStart = Riff.Info().dwDataOffset + 4;
  if (MMIO.Seek(stream::SeekFromBeginning(FormStart)) != FormStart) return;
  const std::int64_t FileSize = MMIO.FileSize();
  while (auto Chunk = MMIO.Descend(Riff, Id)) {
    const std::int64_t At = Chunk->Info().dwDataOffset - 8;
    std::int64_t Size = Chunk->Info().cksize;
    // The declared size is cut to what the file holds: 100 bytes declared at data offset 960 in a
    // file of 1000 leave 40. When the file size is unknown (-1) the declared size stands, and the
    // read below shows how much there is.
    if (FileSize >= 0) Size = std::min(Size, std::max<std::int64_t>(FileSize - Chunk->Info().dwDataOffset, 0));
    if (Size < Chunk->Info().cksize)
      Warnings.push_back(std::string("the \"") + Name + "\" chunk at byte " + std::to_string(At) +
                         " runs past the end of the file");
    // Tested before the buffer is made, so a huge declared size does not turn into a huge
    // allocation when the file size is unknown.
    if (Size > MaxMetadataBytes) {
      Warnings.push_back(std::string("the \"") + Name + "\" chunk at byte " + std::to_string(At) +
                         " is too large to be read; it is skipped");
    } else {
      std::vector<std::uint8_t> Data(static_cast<std::size_t>(Size));
      const std::int64_t Got = Size > 0 ? Bytes.Read(Data.data(), Size) : 0;
      // A short read trims the buffer to the bytes that came, and a failed one (-1) empties it, so
      // Read never sees filler zeros as data.
      Data.resize(static_cast<std::size_t>(std::max<std::int64_t>(Got, 0)));
      Read(Data, At);
    }
    // Ascending moves past this chunk, so the next Descend finds a later one. If that fails the
    // position cannot be relied on, and the search ends.
    if (!MMIO.Ascend(std::move(Chunk))) return;
  }
}

// The metadata of the form: an ID3 tag first, then INFO, then bext, each
// filling only the fields the ones before left empty.
void CollectTags(TDSMMIO& MMIO, stream::TStream& Bytes, const TDSRiffChunk& Riff, TWaveTags& Tags,
                 std::vector<std::string>& Warnings) {
  const auto Id3 = [&](const std::vector<std::uint8_t>& Data, std::int64_t At) {
    ReadId3Chunk(Data.data(), Data.size(), At, Tags, Warnings);
  };
  // The two spellings of the id are separate chunks to the search. The lower-case one goes first,
  // so its fields win where a file has both.
  ForEachChunk(MMIO, Bytes, Riff, ckidId3, "id3 ", Warnings, Id3);
  ForEachChunk(MMIO, Bytes, Riff, ckidID3, "ID3 ", Warnings, Id3);
  ForEachChunk(MMIO, Bytes, Riff, ckidList, "LIST", Warnings, [&](const std::vector<std::uint8_t>& Data, std::int64_t At) {
    // The data of a LIST chunk opens with a 4-byte list type; lists of other types are passed
    // over. The size test comes first so that the view stays inside the buffer.
    if (Data.size() >= 4 && std::string_view(reinterpret_cast<const char*>(Data.data()), 4) == "INFO")
      ReadInfoList(Data.data() + 4, Data.size() - 4, At, Tags, Warnings);
  });
  ForEachChunk(MMIO, Bytes, Riff, ckidBext, "bext", Warnings, [&](const std::vector<std::uint8_t>& Data, std::int64_t At) {
    ReadBext(Data.data(), Data.size(), At, Tags, Warnings);
  });
}

}  // namespace

TDSMMIOWaveStream::TDSMMIOWaveStream(std::unique_ptr<TDSMMIOStream> MMIOStream, std::unique_ptr<TDSRiffChunk> RiffChunk,
                                     std::unique_ptr<TDSRiffChunk> DataChunk, const stream::TDSFormat& Format)
    : fMMIOStream(std::move(MMIOStream)),
      fRiffChunk(std::move(RiffChunk)),
      fDataChunk(std::move(DataChunk)),
      fFormat(std::make_unique<TDSWaveStreamFormat>()) {
  stream::DSCheck(fMMIOStream && fRiffChunk && fDataChunk);
  fFormat->Assign(&Format);
  stream::TDSRange Window = fDataChunk->DataRange();
  // Kept before the window is stretched or cut below, because Warning reports the declared size
  // next to the real one.
  fDeclaredDataSize = Window.Length;
  if (!Writing()) {
    // A data chunk cut short (a copy that stopped, a writer that died) is read
    // as far as the bytes go, and the owner is told.
    TDSMMIO& MMIO = fMMIOStream->MMIO();
    const std::int64_t FileSize = MMIO.FileSize();
    // A recorder that passed the RIFF limit writes the largest size there
    // is, or lets the size wrap past 32 bits; one that streamed the file
    // leaves it 0: in a file past 4 GiB, or after a size of 0, declared data
    // followed by bytes that are no chunks runs to the end of the file.
    // Told as well.
    const std::int64_t DeclaredEnd = static_cast<std::int64_t>(Window.Start) + Window.Length;
    const bool BigEndian = fRiffChunk->Info().BigEndian;
    // The bytes after the data are tried as chunks twice, with and without a pad byte after an odd
    // size, and the window grows only when neither reading fits. With data at byte 44, a declared
    // size of 0 and a file of 1044 bytes whose rest is no chunks, the window becomes 1000 bytes.
    if ((FileSize > RiffLimit || Window.Length == 0) && FileSize > DeclaredEnd &&
        !MMIO.ChunksFill(DeclaredEnd + (Window.Length & 1), FileSize, BigEndian) &&
        !MMIO.ChunksFill(DeclaredEnd, FileSize, BigEndian)) {
      Window.Length = FileSize - static_cast<std::int64_t>(Window.Start);
      fDataExtended = true;
    }
    // Comes after the stretching, so it judges the final window: data at byte 44 declared as 1000
    // bytes in a file of 544 is cut to 500. With an unknown file size nothing is cut here, and
    // Read notices the early end instead.
    if (FileSize >= 0) {
      const std::int64_t Held = std::max<std::int64_t>(FileSize - static_cast<std::int64_t>(Window.Start), 0);
      if (Held < Window.Length) {
        Window.Length = Held;
        fDataShort = true;
      }
    }
    fFileDataSize = Window.Length;
  }
  // The window works on the stream held by fMMIOStream, so fData has to be destroyed first; Finish
  // keeps to that order.
  fData = std::make_unique<stream::TDSChildStream>(*fMMIOStream, Window);
}

TDSMMIOWaveStream::~TDSMMIOWaveStream() {
  try {
    Finish();
  } catch (...) {
    // Finish reports through its result; nothing may leave a destructor.
  }
}

// Needs fDataChunk, which Finish gives away; Read and Write therefore test fData before they ask.
bool TDSMMIOWaveStream::Writing() const { return (fDataChunk->Info().dwFlags & MMIO_DIRTY) != 0; }

std::unique_ptr<TDSMMIOWaveStream> TDSMMIOWaveStream::OpenRead(const std::string& FileName, std::string* Why) {
  auto MMIOStream = TDSMMIOStream::Open(FileName, omRead);
  if (!MMIOStream) return Refuse(Why, FileName + ": cannot be opened: " + std::strerror(errno));
  std::string Reason;
  auto Stream = OpenReadMMIO(MMIOStream, &Reason);
  if (!Stream) return Refuse(Why, FileName + ": " + Reason);
  return Stream;
}

std::unique_ptr<TDSMMIOWaveStream> TDSMMIOWaveStream::OpenReadStream(stream::TDSStream& Stream, std::string* Why) {
  auto MMIOStream = TDSMMIOStream::OpenStream(Stream, omRead);
  if (!MMIOStream) return Refuse(Why, "the stream cannot be opened as a file");
  return OpenReadMMIO(MMIOStream, Why);
}

// MMIOStream comes by reference and is moved from only when the chunks have been found, so after a
// refusal the caller still holds it.
std::unique_ptr<TDSMMIOWaveStream> TDSMMIOWaveStream::OpenReadMMIO(std::unique_ptr<TDSMMIOStream>& MMIOStream,
                                                                   std::string* Why) {
  stream::DSCheck(MMIOStream != nullptr);
  TDSMMIO& MMIO = MMIOStream->MMIO();
  stream::TStream& Bytes = MMIOStream->AsStream();
  auto Riff = MMIO.DescendRiff(ckidWAVE);
  if (!Riff) return Refuse(Why, "not a RIFF WAVE file");
  // Hands the form back to Ascend, as each received chunk must be, and then refuses. It gives Riff
  // away, so it can run only once, as the last act of this method.
  auto Fail = [&](std::string Reason) {
    MMIO.Ascend(std::move(Riff));
    return Refuse(Why, std::move(Reason));
  };

  auto FmtChunk = MMIO.Descend(*Riff, ckidFmt);
  if (!FmtChunk) return Fail("no \"fmt \" chunk in the RIFF form");
  // The place and the padding finding are taken now because Ascend consumes the chunk, while the
  // messages and the warning need them later.
  const std::string FmtAt = ChunkAt("fmt ", *FmtChunk);
  const std::int64_t FmtUnpaddedAt = FmtChunk->Info().UnpaddedAt;
  std::string FormatWhy;
  const bool BigEndian = Riff->Info().BigEndian;
  auto Format = TDSWaveFormat::ReadFrom(Bytes, FmtChunk->Info().cksize, &FormatWhy, BigEndian);
  if (!Format) return Fail(FmtAt + ": " + FormatWhy);
  if (BigEndian) MarkBigEndianSamples(*Format);
  const std::string FormatMended = MendPcmSizes(*Format);
  if (!MMIO.Ascend(std::move(FmtChunk))) return Fail(FmtAt + " runs past the end of the file");

  // The fact is optional. When there is none, Descend returns to where it began, so the search for
  // the data still starts right after "fmt ".
  auto FactChunk = MMIO.Descend(*Riff, ckidFact);
  std::unique_ptr<TDSWaveFact> Fact;
  std::int64_t FactUnpaddedAt = -1;
  if (FactChunk) {
    FactUnpaddedAt = FactChunk->Info().UnpaddedAt;
    const std::string FactAt = ChunkAt("fact", *FactChunk);
    Fact = TDSWaveFact::ReadFrom(FactChunk->Info().cksize, Bytes, BigEndian);
    if (!MMIO.Ascend(std::move(FactChunk))) return Fail(FactAt + " runs past the end of the file");
  }

  auto DataChunk = MMIO.Descend(*Riff, ckidData);
  if (!DataChunk)
    return Fail(std::string("no \"data\" chunk after the \"") + (Fact ? "fact" : "fmt ") + "\" chunk");

  // The data chunk's search began after "fmt " or "fact", whose own searches
  // went before: an unpadded odd chunk shows in one of the three.
  std::int64_t UnpaddedAt = DataChunk->Info().UnpaddedAt;
  // Not found is -1, so the larger value is the one that was found: -1 and 36 give 36.
  if (UnpaddedAt < 0) UnpaddedAt = std::max(FmtUnpaddedAt, FactUnpaddedAt);
  TWaveTags Tags;
  std::vector<std::string> TagWarnings;
  // Has to come before the stream is built, because Riff is moved into it there.
  CollectTags(MMIO, Bytes, *Riff, Tags, TagWarnings);
  auto Pair = TDSWaveStreamFormat::CreateFromFormatAndFact(Format.get(), Fact.get());
  auto Stream = std::make_unique<TDSMMIOWaveStream>(std::move(MMIOStream), std::move(Riff), std::move(DataChunk), *Pair);
  Stream->fUnpaddedAt = UnpaddedAt;
  Stream->fTags = std::move(Tags);
  Stream->fTagWarnings = std::move(TagWarnings);
  Stream->fFormatMended = FormatMended;
  // For the formats whose blocks are sample frames of a fixed size the
  // length is counted from the bytes the file holds when there is no fact,
  // and a fact that claims more samples than those bytes hold is ignored,
  // with a warning (a writer that never set it right, or a damaged file).
  const std::int64_t FrameBytes = SampleFrameBytes(*Format);
  if (FrameBytes > 0) {
    // Whole frames only: 1002 bytes at 4 bytes a frame hold 250 samples. A fact of 300 is then
    // replaced by 250 with a warning, a fact of 200 is kept, and a missing one becomes 250.
    const std::int64_t Held = Stream->fFileDataSize / FrameBytes;
    const auto Counted = static_cast<std::uint32_t>(std::min<std::int64_t>(Held, RiffLimit));
    if (Fact && Fact->SampleLength() > Held)
      Stream->fFactIgnored = "the \"fact\" chunk claims " + std::to_string(Fact->SampleLength()) +
                             " samples where the data holds " + std::to_string(Held) + "; it is ignored";
    if (!Fact || Fact->SampleLength() > Held) Stream->fFormat->Fact().SetSampleLength(Counted);
  }
  Stream->fOtherDataAt = FindOtherDataChunk(Stream->fMMIOStream->MMIO(), *Stream->fRiffChunk,
                                            Stream->fDataChunk->Info(), Stream->fDataExtended);
  // Data that runs on to the end of the file leaves nothing after it.
  if (!Stream->fDataExtended) {
    const TDSChunkInfo& Data = Stream->fDataChunk->Info();
    // Reckoned from the bytes really held, plus the pad byte of an odd size: data at byte 44 with
    // 501 bytes ends at 546.
    const std::int64_t DataEnd = Data.dwDataOffset + Stream->fFileDataSize + (Stream->fFileDataSize & 1);
    Stream->fAfterForm = BytesAfterForm(Stream->fMMIOStream->MMIO(), *Stream->fRiffChunk, DataEnd);
  }
  return Stream;
}

std::unique_ptr<TDSMMIOWaveStream> TDSMMIOWaveStream::OpenWrite(const std::string& FileName, const stream::TDSFormat& Format,
                                                                std::string* Why) {
  auto MMIOStream = TDSMMIOStream::Open(FileName, omWrite);
  if (!MMIOStream) return Refuse(Why, FileName + ": cannot be created: " + std::strerror(errno));
  errno = 0;  // what a failed write of the header leaves is its reason
  auto Stream = OpenWriteMMIO(MMIOStream, Format);
  if (!Stream) {
    // Saved at once, since building the message may change errno.
    const int error = errno;
    return Refuse(Why, FileName + ": the WAVE header could not be written" +
                           (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
  }
  return Stream;
}

std::unique_ptr<TDSMMIOWaveStream> TDSMMIOWaveStream::OpenWriteStream(stream::TDSStream& Stream, const stream::TDSFormat& Format) {
  auto MMIOStream = TDSMMIOStream::OpenStream(Stream, omWrite);
  if (!MMIOStream) return nullptr;
  return OpenWriteMMIO(MMIOStream, Format);
}

std::unique_ptr<TDSMMIOWaveStream> TDSMMIOWaveStream::OpenWriteMMIO(std::unique_ptr<TDSMMIOStream>& MMIOStream,
                                                                    const stream::TDSFormat& Format) {
  stream::DSCheck(MMIOStream != nullptr);
  auto Pair = std::make_unique<TDSWaveStreamFormat>();
  Pair->Assign(&Format);
  TDSMMIO& MMIO = MMIOStream->MMIO();
  stream::TStream& Bytes = MMIOStream->AsStream();
  auto Riff = MMIO.CreateRiff(ckidWAVE);
  // Closes the form that was begun and returns nothing; the stream itself stays with the caller,
  // as it is moved only at the end.
  auto Fail = [&]() -> std::unique_ptr<TDSMMIOWaveStream> {
    MMIO.Ascend(std::move(Riff));
    return nullptr;
  };

  auto FmtChunk = MMIO.CreateChunk(*Riff, ckidFmt);
  // The place of the format record is remembered so that StateAverageRate can overwrite one field
  // of it once the audio is complete.
  const std::int64_t FmtAt = FmtChunk ? FmtChunk->Info().dwDataOffset : -1;
  if (!FmtChunk || !Pair->Format().WriteTo(Bytes) || !MMIO.Ascend(std::move(FmtChunk))) return Fail();
  // Compressed audio always gets its fact, which Finish may set right.
  std::int64_t FactAt = -1;
  // The fact is written for uncompressed audio only when the given format carries a valid one, as
  // its length follows from the byte count.
  if (Pair->Fact().IsValid() || SampleFrameBytes(Pair->Format()) == 0) {
    auto FactChunk = MMIO.CreateChunk(*Riff, ckidFact);
    // A seek by 0 moves nothing and returns the position, here that of the sample count about to
    // be written; Finish goes back to it.
    FactAt = FactChunk ? MMIO.Seek(stream::SeekFromCurrent(0)) : -1;
    if (FactAt < 0 || !WriteLittleEndian32(Bytes, Pair->Fact().SampleLength()) || !MMIO.Ascend(std::move(FactChunk)))
      return Fail();
  }
  // Left open on purpose: the audio follows directly, and its size is known only when Finish
  // ascends from the chunk.
  auto DataChunk = MMIO.CreateChunk(*Riff, ckidData);
  if (!DataChunk) return Fail();
  auto Stream = std::make_unique<TDSMMIOWaveStream>(std::move(MMIOStream), std::move(Riff), std::move(DataChunk), *Pair);
  Stream->fFmtAt = FmtAt;
  Stream->fFactAt = FactAt;
  return Stream;
}

std::unique_ptr<TDSWaveStreamFormat> TDSMMIOWaveStream::ReadFormat(const std::string& FileName, std::string* Why) {
  auto Stream = OpenRead(FileName, Why);
  if (!Stream) return nullptr;
  // The result needs an object of its own, because the stream and the format it holds are
  // destroyed on return.
  auto Copy = std::make_unique<TDSWaveStreamFormat>();
  Copy->Assign(Stream->GetFormat());
  return Copy;
}

// Finds the file when Chain is the file itself or a combined stream with the file as its first
// link. It looks no deeper, so a file at another link or inside a nested combination gives null.
TDSMMIOWaveStream* TDSMMIOWaveStream::FileOf(stream::TDSStream& Chain) {
  if (auto* File = dynamic_cast<TDSMMIOWaveStream*>(&Chain)) return File;
  if (auto* Combined = dynamic_cast<stream::TDSCombinedStream*>(&Chain))
    if (Combined->LinkCount() > 0) return dynamic_cast<TDSMMIOWaveStream*>(&Combined->Link(0));
  return nullptr;
}

std::int64_t TDSMMIOWaveStream::GetPosition() { return fData ? fData->GetPosition() : -1; }

TDSWaveStreamFormat* TDSMMIOWaveStream::GetFormat() { return fFormat.get(); }

std::int64_t TDSMMIOWaveStream::Read(const stream::TDSMemBlock& Block) {
  if (!fData) return -1;
  const std::int64_t Before = fData->Cursor().Pos;
  // What the window can still give, so that reaching its end is not taken for a short file. At
  // position 900 of 1000, a block of 200 wants 100; if 60 come, the file holds only 960 bytes of
  // data.
  const std::int64_t Wanted = std::min(Block.Length, fData->Cursor().Length - Before);
  const std::int64_t Got = fData->Read(Block);
  if (Got >= 0 && Got < Wanted && !Writing()) {
    // The store ended before the window did: its size was unknown at opening,
    // or the file shrank since.
    fDataShort = true;
    fFileDataSize = std::min(fFileDataSize, Before + Got);
  }
  return Got;
}

std::int64_t TDSMMIOWaveStream::Write(const stream::TDSMemBlock& Block) {
  if (!fData) return -1;
  if (Writing() && Block.Length > 0) {
    const stream::TDSCursor& Cursor = fData->Cursor();
    // Overwriting does not enlarge the data: with 1000 bytes present, 300 written at 200 keep it
    // at 1000, while 300 written at 900 make it 1200.
    const std::int64_t DataSize = std::max(Cursor.Length, Cursor.Pos + Block.Length);
    // The chunks Finish puts after the data must fit too.
    const std::int64_t FileEnd =
        static_cast<std::int64_t>(Cursor.Start) + DataSize + (DataSize & 1) + MostBytesAfterData() - 1;
    // The RIFF size counts from the form type onwards, hence the subtraction. A block that would
    // pass the limit is refused whole, and the failure is remembered, so Finish will not report a
    // clean file.
    if (FileEnd - fRiffChunk->Info().dwDataOffset > RiffLimit) {
      fWriteFailed = true;
      fLimitReached = true;
      return -1;
    }
  }
  try {
    const std::int64_t Taken = fData->Write(Block);
    if (Taken != Block.Length) fWriteFailed = true;
    return Taken;
  } catch (...) {
    // Noted before the error travels on, so that a later Finish still reports the failure even if
    // closing goes well.
    fWriteFailed = true;
    throw;
  }
}

bool TDSMMIOWaveStream::Seek(const stream::TDSSeek& S) { return fData && fData->Seek(S); }

bool TDSMMIOWaveStream::Finish() {
  // A missing stream means the work is done, so a second call, such as the destructor's, repeats
  // the first result.
  if (!fMMIOStream) return fFinishedCleanly;
  bool Clean = true;
  try {
    TDSMMIO& MMIO = fMMIOStream->MMIO();
    const bool Written = Writing();
    if (Written) {
      // Needs both a fact in the file and a final length that was set; a negative value of either
      // skips the step. It overwrites the four bytes in place, which moves the position away from
      // the data's end.
      if (fFactAt >= 0 && fFinalSampleLength >= 0) {
        // A length the fact cannot hold is written as its largest value,
        // which a check of the decoded length then refuses.
        const auto Samples = static_cast<std::uint32_t>(std::min<std::int64_t>(fFinalSampleLength, RiffLimit));
        fFormat->Fact().SetSampleLength(Samples);
        MMIO.Seek(stream::SeekFromBeginning(fFactAt));
        if (!WriteLittleEndian32(fMMIOStream->AsStream(), Samples)) Clean = false;
      }
      // The data ends where the audio written ends, whatever was written last.
      const std::int64_t DataEnd = static_cast<std::int64_t>(fData->Cursor().Start) + fData->Cursor().Length;
      MMIO.Seek(stream::SeekFromBeginning(DataEnd));
    }
    // Read before fData goes, because the average rate is worked out from it further down.
    const std::int64_t DataBytes = fData->Cursor().Length;
    fData.reset();
    const bool DataSized = MMIO.Ascend(std::move(fDataChunk));
    bool ListWritten = true;
    // Appended only when the data chunk closed properly, since new chunks go wherever the position
    // then is. The second chunk likewise waits for the first, and ListWritten carries the outcome
    // of both.
    if (Written && DataSized && !fTrailingList.empty()) {
      auto List = MMIO.CreateChunk(*fRiffChunk, ckidList);
      const auto Length = static_cast<std::int64_t>(fTrailingList.size());
      ListWritten = List && MMIO.Write(stream::MakeBlock(fTrailingList.data(), Length)) == Length &&
                    MMIO.Ascend(std::move(List));
    }
    if (Written && DataSized && ListWritten && !fTrailingChunk.empty()) {
      auto Chunk = MMIO.CreateChunk(*fRiffChunk, fTrailingChunkId);
      const auto Length = static_cast<std::int64_t>(fTrailingChunk.size());
      ListWritten = Chunk && MMIO.Write(stream::MakeBlock(fTrailingChunk.data(), Length)) == Length &&
                    MMIO.Ascend(std::move(Chunk));
    }
    // Must come before the RIFF chunk is closed and has to leave the position at the end of the
    // file, as the form is closed from there.
    const bool RateStated = !Written || !DataSized || StateAverageRate(MMIO, DataBytes);
    const bool RiffSized = MMIO.Ascend(std::move(fRiffChunk));
    // Only written files are judged by these results; for a file being read, a failed Ascend, as
    // in a truncated one, does not count.
    if (Written) Clean = Clean && DataSized && ListWritten && RateStated && RiffSized;
    fMMIOStream->Close();
  } catch (const stream::EDSError&) {
    Clean = false;
  }
  // Repeated for the case where an error skipped the earlier reset: the window must go before the
  // stream it works on.
  fData.reset();
  fMMIOStream.reset();
  fFinishedCleanly = Clean && !fWriteFailed;
  return fFinishedCleanly;
}

// Replaces the byte rate in a variable-rate MP3 header with the true average. True also means
// there was nothing to do: a file opened for reading (fFmtAt is -1), another format, a constant
// rate or no sample count.
bool TDSMMIOWaveStream::StateAverageRate(TDSMMIO& MMIO, std::int64_t DataBytes) {
  TDSWaveFormat& Format = fFormat->Format();
  codecs::FormatRecord Record;
  if (fFmtAt < 0 || Format.FormatTag() != WAVE_FORMAT_MPEGLAYER3 ||
      codecs::readFormat(Format.Data(), static_cast<std::uint32_t>(Format.Capacity()), Record) != MMSYSERR_NOERROR ||
      !codecs::isVariableMp3(Record))
    return true;
  const std::uint64_t Samples = fFormat->Fact().SampleLength();
  if (Samples == 0) return true;  // no length to average over: the record keeps its estimate
  // Bytes times samples per second over samples, with half the divisor added to round to nearest:
  // 480000 bytes at 44100 Hz over 1323000 samples, which is 30 seconds, give 16000. The 64-bit
  // product is needed, as this one already exceeds 32 bits.
  const std::uint64_t Average =
      (static_cast<std::uint64_t>(DataBytes) * Format.SamplesPerSec() + Samples / 2) / Samples;
  const auto Rate = static_cast<std::uint32_t>(std::min<std::uint64_t>(Average, std::numeric_limits<std::uint32_t>::max()));
  unsigned char Field[4];
  for (int i = 0; i < 4; ++i) Field[i] = static_cast<unsigned char>(Rate >> (8 * i));
  const std::int64_t End = MMIO.Seek(stream::SeekFromCurrent(0));
  // The field lies 8 bytes into the record, so a record at byte 20 is patched at byte 28. The
  // position then returns to End, which closing the form depends on.
  const std::int64_t At = fFmtAt + static_cast<std::int64_t>(offsetof(WAVEFORMATEX, nAvgBytesPerSec));
  if (MMIO.Seek(stream::SeekFromBeginning(At)) != At || MMIO.Write(stream::MakeBlock(Field, 4)) != 4 ||
      MMIO.Seek(stream::SeekFromBeginning(End)) != End)
    return false;
  // The record in memory follows only after the file has taken the new rate, so the two agree.
  Format.Data()->nAvgBytesPerSec = Rate;
  return true;
}

// Joins the findings with "; " in a fixed order; an empty text means that nothing was noticed.
std::string TDSMMIOWaveStream::Warning() const {
  std::string Text = fFormatMended;
  if (!fFactIgnored.empty()) Text += (Text.empty() ? "" : "; ") + fFactIgnored;
  if (fUnpaddedAt >= 0 && !Text.empty()) Text += "; ";
  if (fUnpaddedAt >= 0)
    Text += "the chunk at byte " + std::to_string(fUnpaddedAt) + " has an odd size and no pad byte after it";
  if (fDataExtended) {
    if (!Text.empty()) Text += "; ";
    // The window is stretched in two cases only, a declared size of 0 or a file past 4 GiB, so a
    // size other than 0 points to the second.
    Text += "the \"data\" chunk declares " + std::to_string(fDeclaredDataSize) +
            " bytes, but its audio runs on to the end of the file (" + std::to_string(fFileDataSize) +
            (fDeclaredDataSize == 0 ? " bytes): a size its writer never set"
                                    : " bytes): a size past the 4 GiB limit of WAVE files");
  }
  if (fDataShort) {
    if (!Text.empty()) Text += "; ";
    Text += "the \"data\" chunk declares " + std::to_string(fDeclaredDataSize) + " bytes, but the file holds only " +
            std::to_string(fFileDataSize) + " of them";
  }
  if (fOtherDataAt >= 0) {
    if (!Text.empty()) Text += "; ";
    Text += "the \"data\" chunk at byte " + std::to_string(fOtherDataAt) + " is not read (only the one at byte " +
            std::to_string(fDataChunk->Info().dwDataOffset - 8) + " is)";
  }
  if (!fAfterForm.empty()) {
    if (!Text.empty()) Text += "; ";
    Text += fAfterForm;
  }
  for (const std::string& TagWarning : fTagWarnings) {
    if (!Text.empty()) Text += "; ";
    Text += TagWarning;
  }
  return Text;
}

}  // namespace ondrix::wave
