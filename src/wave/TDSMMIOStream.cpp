/*
 * Adapts a multimedia file to the stream interface by forwarding to fMMIO, which points at a
 * borrowed file or at the one held in fOwnedMMIO.
 */
#include "wave/TDSMMIOStream.h"

#include "stream/EDSError.h"

TDSMMIOStream::TDSMMIOStream(TDSMMIO& MMIO) : fMMIO(&MMIO) {}

// fOwnedMMIO is declared first and so is filled before fMMIO takes its pointer.
TDSMMIOStream::TDSMMIOStream(std::unique_ptr<TDSMMIO> MMIO) : fOwnedMMIO(std::move(MMIO)), fMMIO(fOwnedMMIO.get()) {
  DSCheck(fMMIO != nullptr);
}

std::unique_ptr<TDSMMIOStream> TDSMMIOStream::CreateOwning(std::unique_ptr<TDSMMIO> MMIO) {
  return std::make_unique<TDSMMIOStream>(std::move(MMIO));
}

std::unique_ptr<TDSMMIOStream> TDSMMIOStream::Open(const std::string& FileName, TDSMMIOMode Mode) {
  auto MMIO = TDSMMIO::Open(FileName, Mode);
  if (!MMIO) return nullptr;
  return CreateOwning(std::move(MMIO));
}

std::unique_ptr<TDSMMIOStream> TDSMMIOStream::OpenStream(TDSStream& Stream, TDSMMIOMode Mode) {
  auto MMIO = TDSMMIO::OpenStream(Stream, Mode);
  if (!MMIO) return nullptr;
  return CreateOwning(std::move(MMIO));
}

std::int64_t TDSMMIOStream::Read(const TDSMemBlock& Block) { return fMMIO->Read(Block); }

std::int64_t TDSMMIOStream::Write(const TDSMemBlock& Block) { return fMMIO->Write(Block); }

bool TDSMMIOStream::Seek(const TDSSeek& S) {
  // A failed seek raises inside the call, so false is never returned.
  fMMIO->Seek(S);
  return true;
}

std::unique_ptr<TDSChildStream> TDSMMIOStream::ChunkStream(const TDSRiffChunk& Chunk) {
  return std::make_unique<TDSChildStream>(*this, Chunk.DataRange());
}

void TDSMMIOStream::Close() {
  // A borrowed file is only flushed, since its owner still has to close it.
  if (fOwnedMMIO)
    fOwnedMMIO->Close();
  else
    fMMIO->Flush();
}
