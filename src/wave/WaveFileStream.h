// SPDX-License-Identifier: GPL-3.0-or-later
// The library stream over the audio data of a RIFF WAVE file. Positions,
// sizes, reads and writes count from the first byte of the "data" chunk; the
// format is a WaveStreamFormat owned by the stream.
//
// Reading: the makers find "RIFF"/"WAVE" (or the big-endian "RIFX"/"WAVE",
// whose PCM and float samples the format then marks big-endian), then "fmt ", an optional "fact" and
// "data", in that order, each searched after the one before and never past
// the form's declared end; other chunks are stepped over. They refuse (none,
// and *Why says what is wrong) a file that is not RIFF WAVE, has no readable
// format record, or no "data" chunk after it. A "data" chunk that declares
// more bytes than the file holds gives the bytes that exist; IsDataShort and
// Warning tell the owner, who should keep the source. In a file past 4 GiB,
// a "data" chunk followed by bytes that are no chunks (its size 0xFFFFFFFF,
// or wrapped past 32 bits, as recorders write past the limit) runs to the
// end of the file, and Warning says so too. An odd chunk whose
// writer left out the pad byte is stepped over as it stands, and Warning
// says so too.
//
// Writing: the makers write "RIFF", 0, "WAVE", the "fmt " chunk, a "fact"
// chunk when the fact is valid or the format is compressed, and the "data"
// header; the audio follows. Finish (or, as a last resort, the destructor)
// writes the data size, the fact given to SetSampleLength, the chunks that
// SetTrailingList and SetTrailingChunk gave after the data, the average byte rate into a
// variable bit rate MPEG Layer-3 record, the RIFF size, and closes the file.
// A write that would take the file past the
// 4 GiB RIFF limit is refused (-1).
//
// Failures of the file on the way raise LibraryError. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "stream/ChildStream.h"
#include "stream/Stream.h"
#include "wave/FourCC.h"
#include "wave/RiffChunk.h"
#include "wave/RiffFileStream.h"
#include "wave/WaveStreamFormat.h"
#include "wave/WaveTags.h"

namespace ondrix::wave {

class WaveFileStream : public stream::Stream {
 public:
  std::string ClassName() const override { return "TDSMMIOWaveStream"; }
  // Takes the file stream and both chunks; copies Format (a
  // WaveStreamFormat or a complete WaveFormat).
  WaveFileStream(std::unique_ptr<RiffFileStream> MMIOStream, std::unique_ptr<RiffChunk> riffChunk,
                 std::unique_ptr<RiffChunk> DataChunk, const stream::StreamFormat& Format);
  // Finishes the file when Finish was not called; a failure then goes unreported.
  ~WaveFileStream() override;

  // The reading makers. OpenReadMMIO starts at the file's current position
  // and takes MMIOStream only on success (it is left to the caller otherwise).
  static std::unique_ptr<WaveFileStream> OpenRead(const std::string& FileName, std::string* Why = nullptr);
  static std::unique_ptr<WaveFileStream> OpenReadStream(stream::Stream& stream, std::string* Why = nullptr);
  static std::unique_ptr<WaveFileStream> OpenReadMMIO(std::unique_ptr<RiffFileStream>& MMIOStream,
                                                      std::string* Why = nullptr);

  // The writing makers; Format is a WaveStreamFormat or a complete
  // WaveFormat (no fact then), an incomplete one raises. OpenWrite creates
  // or empties the file. OpenWriteMMIO writes at the current position and
  // takes MMIOStream only on success. On a failure after the form was
  // started, the header so far stays with the form's size fixed over it.
  static std::unique_ptr<WaveFileStream> OpenWrite(const std::string& FileName, const stream::StreamFormat& Format,
                                                   std::string* Why = nullptr);
  static std::unique_ptr<WaveFileStream> OpenWriteStream(stream::Stream& stream, const stream::StreamFormat& Format);
  static std::unique_ptr<WaveFileStream> OpenWriteMMIO(std::unique_ptr<RiffFileStream>& MMIOStream,
                                                       const stream::StreamFormat& Format);

  // A copy of the file's format and fact, or none (*Why says why). The file
  // is closed again.
  static std::unique_ptr<WaveStreamFormat> ReadFormat(const std::string& FileName, std::string* Why = nullptr);

  // The WAVE file stream at the bottom of a chain: Chain itself, or the
  // innermost link of a StreamChain; none otherwise.
  static WaveFileStream* FileOf(stream::Stream& Chain);

  std::int64_t GetPosition() override;
  WaveStreamFormat* GetFormat() override;
  std::int64_t Read(const stream::MemoryBlock& Block) override;
  std::int64_t Write(const stream::MemoryBlock& Block) override;
  bool Seek(const stream::SeekRequest& S) override;

  // Writes the sizes of a file being written (the data size is the extent of
  // the audio written) and closes the file. True when every write of audio
  // succeeded, every size was written and the file closed cleanly. Afterwards reads and writes answer -1 and
  // seeks false; the format stays.
  bool Finish();

  // Writing: a write was refused because the file would pass the 4 GiB
  // limit of a WAVE file.
  bool LimitReached() const { return fLimitReached; }
  // Writing: the fact that Finish writes over the one the file began with
  // (the samples that were really encoded, not the source's claim).
  void SetSampleLength(std::int64_t Samples) { fFinalSampleLength = Samples; }

  // Writing: the body of a "LIST" chunk ("INFO" and its texts) that Finish
  // puts after the data; empty for none.
  void SetTrailingList(std::vector<std::uint8_t> Body) { SetTrailingChunk(ckidList, std::move(Body)); }
  // Writing: any chunk that Finish puts after the data (and after the ones
  // set before), so that the audio keeps its place; the body replaces an
  // earlier one of that id, and an empty one removes it.
  void SetTrailingChunk(FourCC Id, std::vector<std::uint8_t> Body);

  // The file offset of the data chunk's first byte; -1 once finished.
  std::int64_t DataOffset() const { return fData ? static_cast<std::int64_t>(fData->cursor().Start) : -1; }
  // Writing: the most bytes that Finish may put after the audio (the data
  // chunk's pad byte and the "LIST" chunk), so that a reader of the growing
  // file knows where the audio written so far surely ends.
  std::int64_t MostBytesAfterData() const {
    std::int64_t Bytes = 1;
    for (const auto& chunk : fTrailing) {
      const auto Size = static_cast<std::int64_t>(chunk.second.size());
      Bytes += 8 + Size + (Size & 1);
    }
    return Bytes;
  }

  // The data chunk declares more bytes than the file holds (found at opening,
  // or when a read came up short).
  bool IsDataShort() const { return fDataShort; }
  // The data size that the "data" chunk declares.
  std::int64_t DeclaredDataSize() const { return fDeclaredDataSize; }
  // Reading: the file's metadata, from its "LIST"/"INFO", "bext" and
  // "id3 "/"ID3 " chunks wherever they stand in the form (a field the ID3
  // tag gives wins over INFO, and INFO over bext). Each chunk is read within
  // its own bounds; a malformed one is skipped as far as it is malformed,
  // and Warning names it.
  const WaveTags& Tags() const { return fTags; }

  // A sentence about the tolerated faults of the file (sizes of the format
  // record replaced, a fact of more samples than the data holds, a data chunk
  // read past its declared size or cut short, an odd chunk without its pad
  // byte before the data, malformed metadata, bytes after the RIFF form that
  // may be audio: BytesAfterForm), or empty.
  std::string Warning() const;

 private:
  bool Writing() const;
  // Writes the true average byte rate of a variable bit rate MPEG Layer-3
  // stream into its record; false when the file refused.
  bool StateAverageRate(RiffFile& MMIO, std::int64_t DataBytes);

  std::unique_ptr<RiffFileStream> fMMIOStream;
  std::unique_ptr<RiffChunk> fRiffChunk;
  std::unique_ptr<RiffChunk> fDataChunk;
  std::unique_ptr<WaveStreamFormat> fFormat;
  std::unique_ptr<stream::ChildStream> fData;
  std::int64_t fDeclaredDataSize = 0;
  std::int64_t fFileDataSize = 0;  // bytes of the data chunk that the file holds, when reading
  bool fDataShort = false;
  bool fDataExtended = false;     // read past its declared size, to the end of the file
  std::int64_t fUnpaddedAt = -1;  // an odd chunk without its pad byte before the data, or -1
  WaveTags fTags;
  std::vector<std::string> fTagWarnings;
  std::int64_t fFmtAt = -1;  // file offset of the format record, when writing
  std::vector<std::pair<FourCC, std::vector<std::uint8_t>>> fTrailing;
  std::string fFormatMended;             // what the reader replaced in the format record, or empty
  std::string fFactIgnored;              // why the reader ignored the file's fact, or empty
  std::int64_t fFactAt = -1;             // the file position of the fact's 4 bytes, when writing
  std::int64_t fFinalSampleLength = -1;  // the fact Finish writes, or -1 to keep the first
  std::int64_t fOtherDataAt = -1;        // a "data" chunk that is not read, or -1
  std::string fAfterForm;                // what follows the RIFF form that may be audio, or empty
  bool fWriteFailed = false;
  bool fLimitReached = false;  // a write was refused at the 4 GiB limit
  bool fFinishedCleanly = false;
};

}  // namespace ondrix::wave
