// SPDX-License-Identifier: GPL-3.0-or-later
#include "wave/RiffFileStream.h"

#include "stream/LibraryError.h"

namespace ondrix::wave {

// Presents a RiffFile as a library stream by passing reads, writes and seeks straight to it, so
// both move one position. The calls go through fMMIO, whether the file is borrowed or owned.
// fOwnedMMIO is set only for an owned file, and Close decides by it.
RiffFileStream::RiffFileStream(RiffFile& MMIO) : fMMIO(&MMIO) {}

// fOwnedMMIO must stay declared before fMMIO, which is initialised from it.
RiffFileStream::RiffFileStream(std::unique_ptr<RiffFile> MMIO) : fOwnedMMIO(std::move(MMIO)), fMMIO(fOwnedMMIO.get()) {
  stream::CheckOrRaise(fMMIO != nullptr);
}

std::unique_ptr<RiffFileStream> RiffFileStream::CreateOwning(std::unique_ptr<RiffFile> MMIO) {
  return std::make_unique<RiffFileStream>(std::move(MMIO));
}

std::unique_ptr<RiffFileStream> RiffFileStream::Open(const std::string& FileName, FileOpenMode Mode) {
  auto MMIO = RiffFile::Open(FileName, Mode);
  if (!MMIO) return nullptr;
  return CreateOwning(std::move(MMIO));
}

std::unique_ptr<RiffFileStream> RiffFileStream::OpenStream(stream::Stream& stream, FileOpenMode Mode) {
  auto MMIO = RiffFile::OpenStream(stream, Mode);
  if (!MMIO) return nullptr;
  return CreateOwning(std::move(MMIO));
}

std::int64_t RiffFileStream::Read(const stream::MemoryBlock& Block) { return fMMIO->Read(Block); }

std::int64_t RiffFileStream::Write(const stream::MemoryBlock& Block) { return fMMIO->Write(Block); }

bool RiffFileStream::Seek(const stream::SeekRequest& S) {
  // A failed seek raises here, so true is returned only on success.
  fMMIO->Seek(S);
  return true;
}

std::unique_ptr<stream::ChildStream> RiffFileStream::ChunkStream(const RiffChunk& chunk) {
  return std::make_unique<stream::ChildStream>(*this, chunk.DataRange());
}

void RiffFileStream::Close() {
  // A borrowed file is only flushed, so its owner can go on using it.
  if (fOwnedMMIO)
    fOwnedMMIO->Close();
  else
    fMMIO->Flush();
}

}  // namespace ondrix::wave
