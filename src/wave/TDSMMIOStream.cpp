/*
 * Presents a TDSMMIO as a library stream by passing each call on to it. Calls go through fMMIO in
 * both forms of ownership; fOwnedMMIO is filled only by the owning constructor, and Close looks at
 * it to choose between closing and flushing.
 */
#include "wave/TDSMMIOStream.h"

#include "stream/EDSError.h"

namespace ondrix::wave {

TDSMMIOStream::TDSMMIOStream(TDSMMIO& MMIO) : fMMIO(&MMIO) {}

// The member order matters: fOwnedMMIO is declared first, so it already holds the file when fMMIO
// takes its pointer.
TDSMMIOStream::TDSMMIOStream(std::unique_ptr<TDSMMIO> MMIO) : fOwnedMMIO(std::move(MMIO)), fMMIO(fOwnedMMIO.get()) {
  stream::DSCheck(fMMIO != nullptr);
}

std::unique_ptr<TDSMMIOStream> TDSMMIOStream::CreateOwning(std::unique_ptr<TDSMMIO> MMIO) {
  return std::make_unique<TDSMMIOStream>(std::move(MMIO));
}

std::unique_ptr<TDSMMIOStream> TDSMMIOStream::Open(const std::string& FileName, TDSMMIOMode Mode) {
  auto MMIO = TDSMMIO::Open(FileName, Mode);
  if (!MMIO) return nullptr;
  return CreateOwning(std::move(MMIO));
}

std::unique_ptr<TDSMMIOStream> TDSMMIOStream::OpenStream(stream::TDSStream& Stream, TDSMMIOMode Mode) {
  auto MMIO = TDSMMIO::OpenStream(Stream, Mode);
  if (!MMIO) return nullptr;
  return CreateOwning(std::move(MMIO));
}

std::int64_t TDSMMIOStream::Read(const stream::TDSMemBlock& Block) { return fMMIO->Read(Block); }

std::int64_t TDSMMIOStream::Write(const stream::TDSMemBlock& Block) { return fMMIO->Write(Block); }

bool TDSMMIOStream::Seek(const stream::TDSSeek& S) {
  // The new position is dropped; a failed seek raises and never gets to the return.
  fMMIO->Seek(S);
  return true;
}

std::unique_ptr<stream::TDSChildStream> TDSMMIOStream::ChunkStream(const TDSRiffChunk& Chunk) {
  return std::make_unique<stream::TDSChildStream>(*this, Chunk.DataRange());
}

void TDSMMIOStream::Close() {
  if (fOwnedMMIO)
    fOwnedMMIO->Close();
  else
    fMMIO->Flush();
}

}  // namespace ondrix::wave
