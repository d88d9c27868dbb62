// SPDX-License-Identifier: GPL-3.0-or-later
// A library stream over a multimedia file, and the maker of child streams
// that cover one chunk's data. Reads, writes and seeks are the file's (a
// failure raises LibraryError, so -1 is never returned); it cannot tell its
// position, so GetPosition and GetSize answer -1. The file is borrowed or
// owned, as the maker says. One thread at a time.
#pragma once

#include <memory>
#include <string>

#include "stream/ChildStream.h"
#include "stream/Stream.h"
#include "wave/RiffFile.h"

namespace ondrix::wave {

class RiffFileStream : public stream::Stream {
 public:
  std::string ClassName() const override { return "TDSMMIOStream"; }
  // Borrows MMIO, which must outlive the stream.
  explicit RiffFileStream(RiffFile& MMIO);
  // Owns MMIO and destroys it (closing the file) with itself.
  explicit RiffFileStream(std::unique_ptr<RiffFile> MMIO);
  static std::unique_ptr<RiffFileStream> CreateOwning(std::unique_ptr<RiffFile> MMIO);

  // None when the file cannot be opened.
  static std::unique_ptr<RiffFileStream> Open(const std::string& FileName, FileOpenMode Mode);
  // Over a file kept in Stream (borrowed; it must outlive this stream).
  static std::unique_ptr<RiffFileStream> OpenStream(stream::Stream& stream, FileOpenMode Mode);

  std::int64_t Read(const stream::MemoryBlock& Block) override;
  std::int64_t Write(const stream::MemoryBlock& Block) override;
  bool Seek(const stream::SeekRequest& S) override;

  // A window over Chunk's data; it borrows this stream, which must outlive it.
  std::unique_ptr<stream::ChildStream> ChunkStream(const RiffChunk& chunk);

  RiffFile& MMIO() const { return *fMMIO; }
  // Flushes the file, and closes it when this stream owns it; raises LibraryError
  // when that fails.
  void Close();

 private:
  std::unique_ptr<RiffFile> fOwnedMMIO;
  RiffFile* fMMIO;
};

}  // namespace ondrix::wave
