// SPDX-License-Identifier: GPL-3.0-or-later
#include "wave/WaveFileStream.h"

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
#include "stream/LibraryError.h"
#include "stream/StreamChain.h"
#include "wave/Id3Tags.h"
#include "wave/MetadataChunks.h"
#include "wave/WaveRecordFixes.h"

namespace ondrix::wave {

namespace {

// 4294967295, the largest size a 32-bit chunk header can state. Held in 64 bits so that file
// offsets can be compared with it without wrapping.
constexpr std::int64_t RiffLimit = std::numeric_limits<std::uint32_t>::max();

// Lets an open function store its reason and return null in one statement; Why may be null when
// the caller wants no reason.
std::unique_ptr<WaveFileStream> Refuse(std::string* Why, std::string Reason) {
  if (Why) *Why = std::move(Reason);
  return nullptr;
}

// dwDataOffset points behind the 8-byte chunk header, so a chunk whose data starts at byte 20 is
// reported at byte 12.
std::string ChunkAt(const char* Name, const RiffChunk& chunk) {
  return std::string("the \"") + Name + "\" chunk at byte " + std::to_string(chunk.Info().dwDataOffset - 8);
}

// Bytes of one sample frame of uncompressed audio (PCM or IEEE float, plain
// or extensible: the block alignment); 0 for every other format.
std::int64_t SampleFrameBytes(WaveFormat& Format) {
  codecs::FormatRecord Record;
  if (codecs::readFormat(Format.Data(), static_cast<std::uint32_t>(Format.Capacity()), Record) != MMSYSERR_NOERROR ||
      !Record.isPcmLayout())
    return 0;
  return Format.BlockAlign();
}

bool WriteLittleEndian32(stream::ByteStream& Bytes, std::uint32_t Value) {
  const std::uint8_t Le[4] = {static_cast<std::uint8_t>(Value), static_cast<std::uint8_t>(Value >> 8),
                              static_cast<std::uint8_t>(Value >> 16), static_cast<std::uint8_t>(Value >> 24)};
  return Bytes.WriteBuffer(Le, 4);
}

// Metadata chunks larger than this (an ID3 tag with pictures, say) are not read.
constexpr std::int64_t MaxMetadataBytes = 16 << 20;

// Reads the data of every chunk Id of the form, in file order, into Read.
template <typename Reader>
void ForEachChunk(RiffFile& MMIO, stream::ByteStream& Bytes, const RiffChunk& Riff, FourCC Id, const char* Name,
                  std::vector<std::string>& Warnings, Reader Read) {
  // A RIFF chunk's data begins with the 4-byte form type, and the first inner chunk follows it:
  // data at byte 8 means a start at byte 12.
  const std::int64_t FormStart = Riff.Info().dwDataOffset + 4;
  if (MMIO.Seek(stream::SeekFromBeginning(FormStart)) != FormStart) return;
  const std::int64_t FileSize = MMIO.FileSize();
  // Each Ascend at the bottom leaves the chunk just handled, so the next Descend continues the
  // search behind it.
  while (auto chunk = MMIO.Descend(Riff, Id)) {
    const std::int64_t At = chunk->Info().dwDataOffset - 8;
    std::int64_t Size = chunk->Info().cksize;
    // Cuts the size to what the file holds: data at byte 100 with a declared size of 50 in a file
    // of 120 bytes leaves 20. With an unknown (negative) file size the declared size stands.
    if (FileSize >= 0) Size = std::min(Size, std::max<std::int64_t>(FileSize - chunk->Info().dwDataOffset, 0));
    if (Size < chunk->Info().cksize)
      Warnings.push_back(std::string("the \"") + Name + "\" chunk at byte " + std::to_string(At) +
                         " runs past the end of the file");
    // The size already cut is tested, so a small file with an absurd declared size is still read,
    // and memory is bounded before the vector is allocated.
    if (Size > MaxMetadataBytes) {
      Warnings.push_back(std::string("the \"") + Name + "\" chunk at byte " + std::to_string(At) +
                         " is too large to be read; it is skipped");
    } else {
      std::vector<std::uint8_t> Data(static_cast<std::size_t>(Size));
      const std::int64_t Got = Size > 0 ? Bytes.Read(Data.data(), Size) : 0;
      // A short read shrinks the data to what came and a failed one empties it; Read is called
      // either way and must cope with an empty vector.
      Data.resize(static_cast<std::size_t>(std::max<std::int64_t>(Got, 0)));
      Read(Data, At);
    }
    if (!MMIO.Ascend(std::move(chunk))) return;
  }
}

// The metadata of the form: an ID3 tag first, then INFO, then bext, each
// filling only the fields the ones before left empty.
void CollectTags(RiffFile& MMIO, stream::ByteStream& Bytes, const RiffChunk& Riff, WaveTags& Tags,
                 std::vector<std::string>& Warnings) {
  const auto Id3 = [&](const std::vector<std::uint8_t>& Data, std::int64_t At) {
    ReadId3Chunk(Data.data(), Data.size(), At, Tags, Warnings);
  };
  // Both spellings of the chunk id are in use, and chunk ids are case-sensitive, so each needs its
  // own pass.
  ForEachChunk(MMIO, Bytes, Riff, ckidId3, "id3 ", Warnings, Id3);
  ForEachChunk(MMIO, Bytes, Riff, ckidID3, "ID3 ", Warnings, Id3);
  ForEachChunk(MMIO, Bytes, Riff, ckidList, "LIST", Warnings,
               [&](const std::vector<std::uint8_t>& Data, std::int64_t At) {
                 // "LIST" is a container for several kinds of list; the first four bytes tell
                 // which, and kinds other than INFO are passed over.
                 if (Data.size() >= 4 && std::string_view(reinterpret_cast<const char*>(Data.data()), 4) == "INFO") {
                   ReadInfoList(Data.data() + 4, Data.size() - 4, At, Tags, Warnings);
                   // The chunk is kept whole, with its "INFO" word, although the parser above was
                   // given only what follows it.
                   Tags.KeepChunk("LIST", Data);
                 }
               });
  ForEachChunk(MMIO, Bytes, Riff, ckidBext, "bext", Warnings,
               [&](const std::vector<std::uint8_t>& Data, std::int64_t At) {
                 ReadBext(Data.data(), Data.size(), At, Tags, Warnings);
                 Tags.KeepChunk("bext", Data);
               });
}

}  // namespace

WaveFileStream::WaveFileStream(std::unique_ptr<RiffFileStream> MMIOStream, std::unique_ptr<RiffChunk> riffChunk,
                               std::unique_ptr<RiffChunk> DataChunk, const stream::StreamFormat& Format)
    : fMMIOStream(std::move(MMIOStream)),
      fRiffChunk(std::move(riffChunk)),
      fDataChunk(std::move(DataChunk)),
      fFormat(std::make_unique<WaveStreamFormat>()) {
  // The members are tested, not the parameters, which the initializers have already emptied.
  stream::CheckOrRaise(fMMIOStream && fRiffChunk && fDataChunk);
  fFormat->Assign(&Format);
  stream::Range Window = fDataChunk->DataRange();
  // Remembered before the corrections below, because Warning sets the declared size against the
  // one really used.
  fDeclaredDataSize = Window.Length;
  if (!Writing()) {
    // A data chunk cut short (a copy that stopped, a writer that died) is read
    // as far as the bytes go, and the owner is told.
    RiffFile& MMIO = fMMIOStream->MMIO();
    const std::int64_t FileSize = MMIO.FileSize();
    // A recorder that passed the RIFF limit writes the largest size there
    // is, or lets the size wrap past 32 bits; one that streamed the file
    // leaves it 0: in a file past 4 GiB, or after a size of 0, declared data
    // followed by bytes that are no chunks runs to the end of the file.
    // Told as well.
    const std::int64_t DeclaredEnd = static_cast<std::int64_t>(Window.Start) + Window.Length;
    const bool BigEndian = fRiffChunk->Info().BigEndian;
    // An odd-sized chunk may or may not be followed by its pad byte, so both positions are tried.
    // Only when chunks fill the rest from neither of them is the remainder taken as audio.
    if ((FileSize > RiffLimit || Window.Length == 0) && FileSize > DeclaredEnd &&
        !MMIO.ChunksFill(DeclaredEnd + (Window.Length & 1), FileSize, BigEndian) &&
        !MMIO.ChunksFill(DeclaredEnd, FileSize, BigEndian)) {
      Window.Length = FileSize - static_cast<std::int64_t>(Window.Start);
      fDataExtended = true;
    }
    if (FileSize >= 0) {
      // Data at byte 44 in a file of 1044 bytes can hold 1000; a declared 1500 is then cut to
      // 1000. A start beyond the end of the file gives 0, not a negative length.
      const std::int64_t Held = std::max<std::int64_t>(FileSize - static_cast<std::int64_t>(Window.Start), 0);
      if (Held < Window.Length) {
        Window.Length = Held;
        fDataShort = true;
      }
    }
    fFileDataSize = Window.Length;
  }
  // The window is final by now: this child stream limits reads to it, so all corrections have to
  // come before.
  fData = std::make_unique<stream::ChildStream>(*fMMIOStream, Window);
}

WaveFileStream::~WaveFileStream() {
  try {
    Finish();
  } catch (...) {
    // Finish reports through its result; nothing may leave a destructor.
  }
}

// Taken from the flags of the data chunk, which must therefore still be held; Finish stores the
// answer before it gives the chunk away.
bool WaveFileStream::Writing() const { return (fDataChunk->Info().dwFlags & MMIO_DIRTY) != 0; }

std::unique_ptr<WaveFileStream> WaveFileStream::OpenRead(const std::string& FileName, std::string* Why) {
  auto MMIOStream = RiffFileStream::Open(FileName, omRead);
  if (!MMIOStream) return Refuse(Why, FileName + ": cannot be opened: " + std::strerror(errno));
  std::string Reason;
  // The reason is collected locally so that the file name can be put before it.
  auto stream = OpenReadMMIO(MMIOStream, &Reason);
  if (!stream) return Refuse(Why, FileName + ": " + Reason);
  return stream;
}

std::unique_ptr<WaveFileStream> WaveFileStream::OpenReadStream(stream::Stream& stream, std::string* Why) {
  auto MMIOStream = RiffFileStream::OpenStream(stream, omRead);
  if (!MMIOStream) return Refuse(Why, "the stream cannot be opened as a file");
  return OpenReadMMIO(MMIOStream, Why);
}

// Goes through the form in the order "fmt ", "fact", "data", then gathers tags and oddities for
// Warning. MMIOStream is a reference because it is moved from only once the data chunk is found:
// every refusal comes earlier and leaves the stream with the caller.
std::unique_ptr<WaveFileStream> WaveFileStream::OpenReadMMIO(std::unique_ptr<RiffFileStream>& MMIOStream,
                                                             std::string* Why) {
  stream::CheckOrRaise(MMIOStream != nullptr);
  RiffFile& MMIO = MMIOStream->MMIO();
  stream::ByteStream& Bytes = MMIOStream->AsStream();
  auto Riff = MMIO.DescendRiff(ckidWAVE);
  if (!Riff) return Refuse(Why, "not a RIFF WAVE file");
  // Leaves the RIFF chunk before reporting, so Riff must not be used after a call.
  auto Fail = [&](std::string Reason) {
    MMIO.Ascend(std::move(Riff));
    return Refuse(Why, std::move(Reason));
  };

  auto FmtChunk = MMIO.Descend(*Riff, ckidFmt);
  if (!FmtChunk) return Fail("no \"fmt \" chunk in the RIFF form");
  // The text and the pad position are copied out now, since Ascend consumes the chunk and the
  // failure message is needed after that.
  const std::string FmtAt = ChunkAt("fmt ", *FmtChunk);
  const std::int64_t FmtUnpaddedAt = FmtChunk->Info().UnpaddedAt;
  std::string FormatWhy;
  const bool BigEndian = Riff->Info().BigEndian;
  auto Format = WaveFormat::ReadFrom(Bytes, FmtChunk->Info().cksize, &FormatWhy, BigEndian);
  if (!Format) return Fail(FmtAt + ": " + FormatWhy);
  if (BigEndian) MarkBigEndianSamples(*Format);
  const std::string FormatMended = MendPcmSizes(*Format);
  if (!MMIO.Ascend(std::move(FmtChunk))) return Fail(FmtAt + " runs past the end of the file");
  // The place behind the format, to which the search for the data may have to return.
  const std::int64_t AfterFmt = MMIO.Seek(stream::SeekFromCurrent(0));

  // The fact is optional: not finding one is no failure, and Fact then stays null.
  auto FactChunk = MMIO.Descend(*Riff, ckidFact);
  std::unique_ptr<WaveFact> Fact;
  std::int64_t FactUnpaddedAt = -1;
  if (FactChunk) {
    FactUnpaddedAt = FactChunk->Info().UnpaddedAt;
    const std::string FactAt = ChunkAt("fact", *FactChunk);
    Fact = WaveFact::ReadFrom(FactChunk->Info().cksize, Bytes, BigEndian);
    if (!MMIO.Ascend(std::move(FactChunk))) return Fail(FactAt + " runs past the end of the file");
  }

  auto DataChunk = MMIO.Descend(*Riff, ckidData);
  // Some writers put the "fact" chunk after the data, or after a "LIST"
  // that follows it: the data is then looked for from the format on.
  if (!DataChunk && Fact) {
    // With the order "fmt ", "data", "fact" the search above began behind the fact and missed the
    // data; from here it is found.
    MMIO.Seek(stream::SeekFromBeginning(AfterFmt));
    DataChunk = MMIO.Descend(*Riff, ckidData);
  }
  if (!DataChunk) return Fail(std::string("no \"data\" chunk after the \"") + (Fact ? "fact" : "fmt ") + "\" chunk");

  // The data chunk's search began after "fmt " or "fact", whose own searches
  // went before: an unpadded odd chunk shows in one of the three.
  std::int64_t UnpaddedAt = DataChunk->Info().UnpaddedAt;
  // -1 stands for no such chunk, so the larger of the two is a real position if either has one.
  if (UnpaddedAt < 0) UnpaddedAt = std::max(FmtUnpaddedAt, FactUnpaddedAt);
  WaveTags Tags;
  std::vector<std::string> TagWarnings;
  // Done while Riff is still held here; it moves into the stream object two statements later.
  CollectTags(MMIO, Bytes, *Riff, Tags, TagWarnings);
  auto Pair = WaveStreamFormat::CreateFromFormatAndFact(Format.get(), Fact.get());
  auto stream = std::make_unique<WaveFileStream>(std::move(MMIOStream), std::move(Riff), std::move(DataChunk), *Pair);
  stream->fUnpaddedAt = UnpaddedAt;
  stream->fTags = std::move(Tags);
  stream->fTagWarnings = std::move(TagWarnings);
  stream->fFormatMended = FormatMended;
  // For the formats whose blocks are sample frames of a fixed size the
  // length is counted from the bytes the file holds when there is no fact,
  // and a fact that claims more samples than those bytes hold is ignored,
  // with a warning (a writer that never set it right, or a damaged file).
  const std::int64_t FrameBytes = SampleFrameBytes(*Format);
  if (FrameBytes > 0) {
    // With 4-byte frames, 1000 bytes hold 250 samples. A fact of 300 is ignored and 250 is set, a
    // fact of 200 is kept, and without a fact 250 is set.
    const std::int64_t Held = stream->fFileDataSize / FrameBytes;
    // The fact has 32 bits, so a longer count is stored as the largest value.
    const auto Counted = static_cast<std::uint32_t>(std::min<std::int64_t>(Held, RiffLimit));
    if (Fact && Fact->SampleLength() > Held)
      stream->fFactIgnored = "the \"fact\" chunk claims " + std::to_string(Fact->SampleLength()) +
                             " samples where the data holds " + std::to_string(Held) + "; it is ignored";
    if (!Fact || Fact->SampleLength() > Held) stream->fFormat->Fact().SetSampleLength(Counted);
  }
  // The locals were moved from above, so file and chunks are reached through the stream object
  // from here on.
  stream->fOtherDataAt = FindOtherDataChunk(stream->fMMIOStream->MMIO(), *stream->fRiffChunk,
                                            stream->fDataChunk->Info(), stream->fDataExtended);
  // Data that runs on to the end of the file leaves nothing after it.
  if (!stream->fDataExtended) {
    const ChunkInfo& Data = stream->fDataChunk->Info();
    // Odd data is counted with its pad byte: 5 bytes from byte 44 end at byte 50.
    const std::int64_t DataEnd = Data.dwDataOffset + stream->fFileDataSize + (stream->fFileDataSize & 1);
    stream->fAfterForm = BytesAfterForm(stream->fMMIOStream->MMIO(), *stream->fRiffChunk, DataEnd);
  }
  return stream;
}

std::unique_ptr<WaveFileStream> WaveFileStream::OpenWrite(const std::string& FileName,
                                                          const stream::StreamFormat& Format, std::string* Why) {
  auto MMIOStream = RiffFileStream::Open(FileName, omWrite);
  if (!MMIOStream) return Refuse(Why, FileName + ": cannot be created: " + std::strerror(errno));
  errno = 0;  // what a failed write of the header leaves is its reason
  auto stream = OpenWriteMMIO(MMIOStream, Format);
  if (!stream) {
    // Saved before the message is put together, as library calls made on the way may change errno.
    const int error = errno;
    return Refuse(Why, FileName + ": the WAVE header could not be written" +
                           (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
  }
  return stream;
}

std::unique_ptr<WaveFileStream> WaveFileStream::OpenWriteStream(stream::Stream& stream,
                                                                const stream::StreamFormat& Format) {
  auto MMIOStream = RiffFileStream::OpenStream(stream, omWrite);
  if (!MMIOStream) return nullptr;
  return OpenWriteMMIO(MMIOStream, Format);
}

// Writes the header chunks in file order and returns with "data" still open, so that audio can
// follow directly; Finish closes it and the form. MMIOStream is taken over only when that chunk
// exists, so after a null result it still belongs to the caller.
std::unique_ptr<WaveFileStream> WaveFileStream::OpenWriteMMIO(std::unique_ptr<RiffFileStream>& MMIOStream,
                                                              const stream::StreamFormat& Format) {
  stream::CheckOrRaise(MMIOStream != nullptr);
  auto Pair = std::make_unique<WaveStreamFormat>();
  Pair->Assign(&Format);
  RiffFile& MMIO = MMIOStream->MMIO();
  stream::ByteStream& Bytes = MMIOStream->AsStream();
  auto Riff = MMIO.CreateRiff(ckidWAVE);
  auto Fail = [&]() -> std::unique_ptr<WaveFileStream> {
    MMIO.Ascend(std::move(Riff));
    return nullptr;
  };

  auto FmtChunk = MMIO.CreateChunk(*Riff, ckidFmt);
  // Noted before Ascend consumes the chunk; StateAverageRate later goes back to this place to
  // correct the byte rate.
  const std::int64_t FmtAt = FmtChunk ? FmtChunk->Info().dwDataOffset : -1;
  if (!FmtChunk || !Pair->Format().WriteTo(Bytes) || !MMIO.Ascend(std::move(FmtChunk))) return Fail();
  // Compressed audio always gets its fact, which Finish may set right.
  std::int64_t FactAt = -1;
  // Uncompressed audio without a known length gets no fact, and FactAt stays -1, which tells
  // Finish that there is nothing to correct.
  if (Pair->Fact().IsValid() || SampleFrameBytes(Pair->Format()) == 0) {
    auto FactChunk = MMIO.CreateChunk(*Riff, ckidFact);
    // Right after the chunk is created the position is the start of its data, the very bytes
    // Finish overwrites.
    FactAt = FactChunk ? MMIO.Seek(stream::SeekFromCurrent(0)) : -1;
    // Written directly and not through the fact's own WriteTo, which raises for a length of 0, a
    // value that is allowed here as a placeholder.
    if (FactAt < 0 || !WriteLittleEndian32(Bytes, Pair->Fact().SampleLength()) || !MMIO.Ascend(std::move(FactChunk)))
      return Fail();
  }
  auto DataChunk = MMIO.CreateChunk(*Riff, ckidData);
  if (!DataChunk) return Fail();
  auto stream = std::make_unique<WaveFileStream>(std::move(MMIOStream), std::move(Riff), std::move(DataChunk), *Pair);
  stream->fFmtAt = FmtAt;
  stream->fFactAt = FactAt;
  return stream;
}

std::unique_ptr<WaveStreamFormat> WaveFileStream::ReadFormat(const std::string& FileName, std::string* Why) {
  auto stream = OpenRead(FileName, Why);
  if (!stream) return nullptr;
  // The stream owns its format and is destroyed on return, so the caller gets a copy.
  auto Copy = std::make_unique<WaveStreamFormat>();
  Copy->Assign(stream->GetFormat());
  return Copy;
}

// Holds at most one chunk for each Id, to be written by Finish in list order. A repeated Id drops
// the earlier body and moves to the end; an empty body only removes.
void WaveFileStream::SetTrailingChunk(FourCC Id, std::vector<std::uint8_t> Body) {
  const auto Found =
      std::find_if(fTrailing.begin(), fTrailing.end(), [&](const auto& chunk) { return chunk.first == Id; });
  if (Found != fTrailing.end()) fTrailing.erase(Found);
  if (!Body.empty()) fTrailing.emplace_back(Id, std::move(Body));
}

// Finds the file under a stream: the stream itself, or the first link of a chain. A chain nested
// in that link is not searched, and the result is null then.
WaveFileStream* WaveFileStream::FileOf(stream::Stream& Chain) {
  if (auto* File = dynamic_cast<WaveFileStream*>(&Chain)) return File;
  if (auto* Combined = dynamic_cast<stream::StreamChain*>(&Chain))
    if (Combined->LinkCount() > 0) return dynamic_cast<WaveFileStream*>(&Combined->Link(0));
  return nullptr;
}

// Finish drops fData, so from then on this gives -1.
std::int64_t WaveFileStream::GetPosition() { return fData ? fData->GetPosition() : -1; }

WaveStreamFormat* WaveFileStream::GetFormat() { return fFormat.get(); }

std::int64_t WaveFileStream::Read(const stream::MemoryBlock& Block) {
  if (!fData) return -1;
  const std::int64_t Before = fData->cursor().Pos;
  // What the window can still give, so that reaching its end does not count as a shortage. At 900
  // of 1000 a block of 200 wants 100; if 60 come, the data is short and its size becomes 960.
  const std::int64_t Wanted = std::min(Block.Length, fData->cursor().Length - Before);
  const std::int64_t Got = fData->Read(Block);
  if (Got >= 0 && Got < Wanted && !Writing()) {
    // The store ended before the window did: its size was unknown at opening,
    // or the file shrank since.
    fDataShort = true;
    fFileDataSize = std::min(fFileDataSize, Before + Got);
  }
  return Got;
}

std::int64_t WaveFileStream::Write(const stream::MemoryBlock& Block) {
  if (!fData) return -1;
  if (Writing() && Block.Length > 0) {
    const stream::Cursor& cursor = fData->cursor();
    // Overwriting inside the audio does not lengthen it: at position 100 of 1000, a block of 50
    // leaves the size at 1000.
    const std::int64_t DataSize = std::max(cursor.Length, cursor.Pos + Block.Length);
    // The chunks Finish puts after the data must fit too.
    const std::int64_t FileEnd =
        static_cast<std::int64_t>(cursor.Start) + DataSize + (DataSize & 1) + MostBytesAfterData() - 1;
    // The RIFF size counts from the form type on, hence the subtraction. The test comes before any
    // byte is written, so a refused block leaves the file unchanged.
    if (FileEnd - fRiffChunk->Info().dwDataOffset > RiffLimit) {
      fWriteFailed = true;
      fLimitReached = true;
      return -1;
    }
  }
  try {
    const std::int64_t Taken = fData->Write(Block);
    // The mark is never cleared in this function: one short write makes Finish report failure even
    // if everything after it succeeds.
    if (Taken != Block.Length) fWriteFailed = true;
    return Taken;
  } catch (...) {
    fWriteFailed = true;
    throw;
  }
}

bool WaveFileStream::Seek(const stream::SeekRequest& S) { return fData && fData->Seek(S); }

// Closes the file from the inside out: the fact is corrected, the data chunk sized, trailing
// chunks added, the byte rate corrected, the form sized. It does its work once; later calls, the
// destructor's among them, find fMMIOStream gone and return the first result.
bool WaveFileStream::Finish() {
  if (!fMMIOStream) return fFinishedCleanly;
  bool Clean = true;
  try {
    RiffFile& MMIO = fMMIOStream->MMIO();
    const bool Written = Writing();
    if (Written) {
      if (fFactAt >= 0 && fFinalSampleLength >= 0) {
        // A length the fact cannot hold is written as its largest value,
        // which a check of the decoded length then refuses.
        const auto Samples = static_cast<std::uint32_t>(std::min<std::int64_t>(fFinalSampleLength, RiffLimit));
        fFormat->Fact().SetSampleLength(Samples);
        MMIO.Seek(stream::SeekFromBeginning(fFactAt));
        if (!WriteLittleEndian32(fMMIOStream->AsStream(), Samples)) Clean = false;
      }
      // The data ends where the audio written ends, whatever was written last.
      const std::int64_t DataEnd = static_cast<std::int64_t>(fData->cursor().Start) + fData->cursor().Length;
      // Correcting the fact, or a caller's seek back into the audio, can have left the position
      // elsewhere, and closing the chunk goes on from here.
      MMIO.Seek(stream::SeekFromBeginning(DataEnd));
    }
    // Read before the next line drops the stream that knows it.
    const std::int64_t DataBytes = fData->cursor().Length;
    fData.reset();
    const bool DataSized = MMIO.Ascend(std::move(fDataChunk));
    bool ListWritten = true;
    for (auto& [Id, Body] : fTrailing) {
      // Nothing is added to a file opened for reading, or after a failure. The chunks are created
      // before the form is closed, so that they lie inside it.
      if (!Written || !DataSized || !ListWritten) break;
      auto Trailing = MMIO.CreateChunk(*fRiffChunk, Id);
      const auto Length = static_cast<std::int64_t>(Body.size());
      ListWritten =
          Trailing && MMIO.Write(stream::MakeBlock(Body.data(), Length)) == Length && MMIO.Ascend(std::move(Trailing));
    }
    // When there is nothing to correct this counts as success; a data chunk that could not be
    // sized already spoils the result through DataSized.
    const bool RateStated = !Written || !DataSized || StateAverageRate(MMIO, DataBytes);
    const bool RiffSized = MMIO.Ascend(std::move(fRiffChunk));
    // For a file that was only read, the results of leaving the chunks do not matter.
    if (Written) Clean = Clean && DataSized && ListWritten && RateStated && RiffSized;
    fMMIOStream->Close();
  } catch (const stream::LibraryError&) {
    Clean = false;
  }
  // Repeated for the case that an exception skipped the reset above: fData was built on
  // *fMMIOStream and has to go first.
  fData.reset();
  fMMIOStream.reset();
  fFinishedCleanly = Clean && !fWriteFailed;
  return fFinishedCleanly;
}

// Replaces the estimated byte rate of a variable-rate MP3 with the real average, in the file and
// in memory. Any other format, or a stream whose "fmt " position is unknown, is left alone and
// counts as success. Finish calls it after the fact has its final length, which the division
// needs.
bool WaveFileStream::StateAverageRate(RiffFile& MMIO, std::int64_t DataBytes) {
  WaveFormat& Format = fFormat->Format();
  codecs::FormatRecord Record;
  if (fFmtAt < 0 || Format.FormatTag() != WAVE_FORMAT_MPEGLAYER3 ||
      codecs::readFormat(Format.Data(), static_cast<std::uint32_t>(Format.Capacity()), Record) != MMSYSERR_NOERROR ||
      !codecs::isVariableMp3(Record))
    return true;
  const std::uint64_t Samples = fFormat->Fact().SampleLength();
  if (Samples == 0) return true;  // no length to average over: the record keeps its estimate
  // Bytes times samples per second, divided by samples: 480000 bytes at 48000 Hz with 1440000
  // samples (30 seconds) give 16000. Adding half the divisor rounds to the nearest whole number.
  const std::uint64_t Average =
      (static_cast<std::uint64_t>(DataBytes) * Format.SamplesPerSec() + Samples / 2) / Samples;
  const auto Rate =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(Average, std::numeric_limits<std::uint32_t>::max()));
  unsigned char Field[4];
  for (int i = 0; i < 4; ++i) Field[i] = static_cast<unsigned char>(Rate >> (8 * i));
  // The end of the file is remembered and restored, since Finish closes the form from the current
  // position.
  const std::int64_t End = MMIO.Seek(stream::SeekFromCurrent(0));
  // The rate lies 8 bytes into WAVEFORMATEX, so with the format data at byte 20 the four bytes go
  // to byte 28.
  const std::int64_t At = fFmtAt + static_cast<std::int64_t>(offsetof(WAVEFORMATEX, nAvgBytesPerSec));
  if (MMIO.Seek(stream::SeekFromBeginning(At)) != At || MMIO.Write(stream::MakeBlock(Field, 4)) != 4 ||
      MMIO.Seek(stream::SeekFromBeginning(End)) != End)
    return false;
  // Changed only after the file was, so a failed correction leaves the old rate in memory.
  Format.Data()->nAvgBytesPerSec = Rate;
  return true;
}

// Joins the findings noted while opening and reading into one line, separated by "; ", and is
// empty when there are none. A read that comes up short can add to it, so the text may change
// after opening.
std::string WaveFileStream::Warning() const {
  std::string Text = fFormatMended;
  if (!fFactIgnored.empty()) Text += (Text.empty() ? "" : "; ") + fFactIgnored;
  if (fUnpaddedAt >= 0 && !Text.empty()) Text += "; ";
  if (fUnpaddedAt >= 0)
    Text += "the chunk at byte " + std::to_string(fUnpaddedAt) + " has an odd size and no pad byte after it";
  if (fDataExtended) {
    if (!Text.empty()) Text += "; ";
    // Both sizes are shown; a declared 0 means the size was left unset, and any other value is put
    // down to the limit, matching the two cases the constructor extends.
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
