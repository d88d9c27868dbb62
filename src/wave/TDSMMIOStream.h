// A library stream over a multimedia file, and the maker of child streams
// that cover one chunk's data. Reads, writes and seeks are the file's (a
// failure raises EDSError, so -1 is never returned); it cannot tell its
// position, so GetPosition and GetSize answer -1. The file is borrowed or
// owned, as the maker says. One thread at a time.
#pragma once

#include <memory>
#include <string>

#include "stream/TDSChildStream.h"
#include "stream/TDSStream.h"
#include "wave/TDSMMIO.h"

namespace ondrix::wave {

class TDSMMIOStream : public stream::TDSStream {
 public:
  std::string ClassName() const override { return "TDSMMIOStream"; }
  // Borrows MMIO, which must outlive the stream.
  explicit TDSMMIOStream(TDSMMIO& MMIO);
  // Owns MMIO and destroys it (closing the file) with itself.
  explicit TDSMMIOStream(std::unique_ptr<TDSMMIO> MMIO);
  static std::unique_ptr<TDSMMIOStream> CreateOwning(std::unique_ptr<TDSMMIO> MMIO);

  // None when the file cannot be opened.
  static std::unique_ptr<TDSMMIOStream> Open(const std::string& FileName, TDSMMIOMode Mode);
  // Over a file kept in Stream (borrowed; it must outlive this stream).
  static std::unique_ptr<TDSMMIOStream> OpenStream(stream::TDSStream& Stream, TDSMMIOMode Mode);

  std::int64_t Read(const stream::TDSMemBlock& Block) override;
  std::int64_t Write(const stream::TDSMemBlock& Block) override;
  bool Seek(const stream::TDSSeek& S) override;

  // A window over Chunk's data; it borrows this stream, which must outlive it.
  std::unique_ptr<stream::TDSChildStream> ChunkStream(const TDSRiffChunk& Chunk);

  TDSMMIO& MMIO() const { return *fMMIO; }
  // Flushes the file, and closes it when this stream owns it; raises EDSError
  // when that fails.
  void Close();

 private:
  std::unique_ptr<TDSMMIO> fOwnedMMIO;
  TDSMMIO* fMMIO;
};

}  // namespace ondrix::wave
