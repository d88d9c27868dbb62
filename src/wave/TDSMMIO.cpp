/*
 * Wraps a TDSMMIOFile in calls that take the library's blocks and seek requests and turn a failed
 * result into a raised error through DSCheck. The chunk operations prepare a TDSRiffChunk with the
 * id or form type wanted, let the Riff functions work on it, and give it to the caller until
 * Ascend takes it back. They all share the file's one position, so the order of calls decides
 * where a chunk is written and where a search starts.
 */
#include "wave/TDSMMIO.h"

#include "stream/EDSError.h"
#include "wave/TDSMMIODiskProc.h"
#include "wave/TDSMMIOIOProc.h"

namespace ondrix::wave {

namespace {

TDSMMIOOrigin OriginOf(const stream::TDSSeek& Request) {
  switch (Request.Origin) {
    case stream::dsFromBeginning: return TDSMMIOOrigin::Set;
    case stream::dsFromEnd: return TDSMMIOOrigin::End;
    case stream::dsFromCurrent: return TDSMMIOOrigin::Current;
  }
  // Reached when Origin holds a value outside the three enumerators; the request is refused before
  // the file is touched.
  stream::RaiseDSError();
}

}  // namespace

TDSMMIO::TDSMMIO(std::unique_ptr<TDSMMIOFile> Handle) : fHandle(std::move(Handle)) { stream::DSCheck(fHandle != nullptr); }

TDSMMIO::~TDSMMIO() = default;

std::uint32_t TDSMMIO::ModeFlags(TDSMMIOMode Mode) {
  std::uint32_t Flags = MMIO_READ;
  if (Mode & omWrite) Flags |= MMIO_CREATE | MMIO_WRITE;
  if (Mode & omReadWrite) Flags |= MMIO_READWRITE;
  return Flags;
}

std::unique_ptr<TDSMMIO> TDSMMIO::Open(const std::string& FileName, TDSMMIOMode Mode) {
  auto Proc = TDSMMIODiskProc::Open(FileName, ModeFlags(Mode));
  if (!Proc) return nullptr;
  return std::make_unique<TDSMMIO>(std::make_unique<TDSMMIOFile>(std::move(Proc)));
}

std::unique_ptr<TDSMMIO> TDSMMIO::OpenStream(stream::TDSStream& Stream, TDSMMIOMode /*Mode*/) {
  return std::make_unique<TDSMMIO>(std::make_unique<TDSMMIOFile>(std::make_unique<TDSMMIOIOProc>(Stream)));
}

std::int64_t TDSMMIO::Read(const stream::TDSMemBlock& Block) {
  stream::DSCheck(fHandle && Block.Length >= 0);
  const std::int64_t Result = fHandle->Read(Block.Data(), Block.Length);
  stream::DSCheck(Result != -1);
  return Result;
}

std::int64_t TDSMMIO::Write(const stream::TDSMemBlock& Block) {
  stream::DSCheck(fHandle && Block.Length >= 0);
  const std::int64_t Result = fHandle->Write(Block.Data(), Block.Length);
  stream::DSCheck(Result != -1);
  return Result;
}

std::int64_t TDSMMIO::Seek(const stream::TDSSeek& Request) {
  const TDSMMIOOrigin Origin = OriginOf(Request);
  stream::DSCheck(fHandle != nullptr);
  const std::int64_t Result = fHandle->Seek(Request.Offset, Origin);
  stream::DSCheck(Result != -1);
  return Result;
}

std::int64_t TDSMMIO::FileSize() {
  stream::DSCheck(fHandle != nullptr);
  const std::int64_t Here = fHandle->Position();
  // The size is found by seeking to the end and back. A -1 from this seek is passed on as the
  // answer, whereas failing to get back to Here raises, since later reads would start at the wrong
  // byte.
  const std::int64_t End = fHandle->Seek(0, TDSMMIOOrigin::End);
  stream::DSCheck(fHandle->Seek(Here, TDSMMIOOrigin::Set) == Here);
  return End;
}

bool TDSMMIO::ChunksFill(std::int64_t Pos, std::int64_t End, bool BigEndian) {
  stream::DSCheck(fHandle != nullptr);
  const std::int64_t Here = fHandle->Position();
  const bool Fill = RiffChunksFill(*fHandle, Pos, End, BigEndian);
  stream::DSCheck(fHandle->Seek(Here, TDSMMIOOrigin::Set) == Here);
  return Fill;
}

std::unique_ptr<TDSRiffChunk> TDSMMIO::CreateRiff(TDSFourCC FormType) {
  stream::DSCheck(fHandle != nullptr);
  auto Chunk = std::make_unique<TDSRiffChunk>(0, FormType);
  stream::DSCheck(RiffCreateChunk(*fHandle, Chunk->Info(), MMIO_CREATERIFF));
  return Chunk;
}

std::unique_ptr<TDSRiffChunk> TDSMMIO::CreateChunk(const TDSRiffChunk& /*Parent*/, TDSFourCC ChunkId) {
  stream::DSCheck(fHandle != nullptr);
  // The chunk begins at the current position and Parent is not consulted, so the sibling before it
  // must already have been handed to Ascend.
  auto Chunk = std::make_unique<TDSRiffChunk>(ChunkId, 0);
  if (!RiffCreateChunk(*fHandle, Chunk->Info(), 0)) return nullptr;
  return Chunk;
}

std::unique_ptr<TDSRiffChunk> TDSMMIO::DescendRiff(TDSFourCC FormType) {
  stream::DSCheck(fHandle != nullptr);
  auto Chunk = std::make_unique<TDSRiffChunk>(0, FormType);
  // Unlike Descend, a failed search here does not put the position back.
  if (!RiffDescend(*fHandle, Chunk->Info(), nullptr, MMIO_FINDRIFF)) return nullptr;
  return Chunk;
}

std::unique_ptr<TDSRiffChunk> TDSMMIO::Descend(const TDSRiffChunk& Parent, TDSFourCC ChunkId) {
  stream::DSCheck(fHandle != nullptr);
  auto Chunk = std::make_unique<TDSRiffChunk>(ChunkId, 0);
  const std::int64_t Here = fHandle->Position();
  if (RiffDescend(*fHandle, Chunk->Info(), &Parent.Info(), MMIO_FINDCHUNK)) return Chunk;
  stream::DSCheck(fHandle->Seek(Here, TDSMMIOOrigin::Set) == Here);
  return nullptr;
}

bool TDSMMIO::Ascend(std::unique_ptr<TDSRiffChunk> Chunk) {
  stream::DSCheck(fHandle && Chunk);
  return RiffAscend(*fHandle, Chunk->Info());
}

void TDSMMIO::Flush() { stream::DSCheck(fHandle && fHandle->Flush()); }

void TDSMMIO::Close() {
  stream::DSCheck(fHandle != nullptr);
  const bool Closed = fHandle->Close();
  // The handle goes before the result is checked, so even a failed close leaves the object closed
  // and a second Close raises.
  fHandle.reset();
  stream::DSCheck(Closed);
}

}  // namespace ondrix::wave
