// SPDX-License-Identifier: GPL-3.0-or-later
#include "wave/RiffFile.h"

#include "stream/LibraryError.h"
#include "wave/DiskStore.h"
#include "wave/StreamStore.h"

namespace ondrix::wave {

namespace {

// Puts RIFF chunk operations over one buffered file, whose store is a disk file or a library
// stream. The chunk functions do the header work at the current position, and the methods here
// turn their results into a raised error, a null pointer or false. Every operation moves or reads
// that one shared position, so the order of calls decides where a header lands and where a search
// starts.
StoreOrigin OriginOf(const stream::SeekRequest& Request) {
  switch (Request.Origin) {
    case stream::dsFromBeginning:
      return StoreOrigin::Set;
    case stream::dsFromEnd:
      return StoreOrigin::End;
    case stream::dsFromCurrent:
      return StoreOrigin::Current;
  }
  stream::RaiseLibraryError();
}

}  // namespace

RiffFile::RiffFile(std::unique_ptr<BufferedFile> Handle) : fHandle(std::move(Handle)) {
  stream::CheckOrRaise(fHandle != nullptr);
}

RiffFile::~RiffFile() = default;

std::uint32_t RiffFile::ModeFlags(FileOpenMode Mode) {
  std::uint32_t Flags = MMIO_READ;
  if (Mode & omWrite) Flags |= MMIO_CREATE | MMIO_WRITE;
  if (Mode & omReadWrite) Flags |= MMIO_READWRITE;
  return Flags;
}

std::unique_ptr<RiffFile> RiffFile::Open(const std::string& FileName, FileOpenMode Mode) {
  auto Proc = DiskStore::Open(FileName, ModeFlags(Mode));
  if (!Proc) return nullptr;
  return std::make_unique<RiffFile>(std::make_unique<BufferedFile>(std::move(Proc)));
}

std::unique_ptr<RiffFile> RiffFile::OpenStream(stream::Stream& stream, FileOpenMode /*Mode*/) {
  return std::make_unique<RiffFile>(std::make_unique<BufferedFile>(std::make_unique<StreamStore>(stream)));
}

std::int64_t RiffFile::Read(const stream::MemoryBlock& Block) {
  stream::CheckOrRaise(fHandle && Block.Length >= 0);
  const std::int64_t Result = fHandle->Read(Block.Data(), Block.Length);
  // Only -1 counts as a failure; a short count, 0 included, goes back to the caller.
  stream::CheckOrRaise(Result != -1);
  return Result;
}

std::int64_t RiffFile::Write(const stream::MemoryBlock& Block) {
  stream::CheckOrRaise(fHandle && Block.Length >= 0);
  const std::int64_t Result = fHandle->Write(Block.Data(), Block.Length);
  stream::CheckOrRaise(Result != -1);
  return Result;
}

std::int64_t RiffFile::Seek(const stream::SeekRequest& Request) {
  const StoreOrigin Origin = OriginOf(Request);
  stream::CheckOrRaise(fHandle != nullptr);
  const std::int64_t Result = fHandle->Seek(Request.Offset, Origin);
  stream::CheckOrRaise(Result != -1);
  return Result;
}

std::int64_t RiffFile::FileSize() {
  stream::CheckOrRaise(fHandle != nullptr);
  const std::int64_t Here = fHandle->Position();
  const std::int64_t End = fHandle->Seek(0, StoreOrigin::End);
  // Measuring moved the shared position to the end, so a caller in the middle of a chunk needs it
  // put back.
  stream::CheckOrRaise(fHandle->Seek(Here, StoreOrigin::Set) == Here);
  return End;
}

bool RiffFile::ChunksFill(std::int64_t Pos, std::int64_t End, bool BigEndian) {
  stream::CheckOrRaise(fHandle != nullptr);
  const std::int64_t Here = fHandle->Position();
  const bool Fill = RiffChunksFill(*fHandle, Pos, End, BigEndian);
  stream::CheckOrRaise(fHandle->Seek(Here, StoreOrigin::Set) == Here);
  return Fill;
}

std::unique_ptr<RiffChunk> RiffFile::CreateRiff(FourCC FormType) {
  stream::CheckOrRaise(fHandle != nullptr);
  // The identifier can stay 0 because MMIO_CREATERIFF makes RiffCreateChunk fill in "RIFF". The
  // size is 0 until Ascend measures it.
  auto chunk = std::make_unique<RiffChunk>(0, FormType);
  stream::CheckOrRaise(RiffCreateChunk(*fHandle, chunk->Info(), MMIO_CREATERIFF));
  return chunk;
}

std::unique_ptr<RiffChunk> RiffFile::CreateChunk(const RiffChunk& /*Parent*/, FourCC ChunkId) {
  stream::CheckOrRaise(fHandle != nullptr);
  auto chunk = std::make_unique<RiffChunk>(ChunkId, 0);
  if (!RiffCreateChunk(*fHandle, chunk->Info(), 0)) return nullptr;
  return chunk;
}

std::unique_ptr<RiffChunk> RiffFile::DescendRiff(FourCC FormType) {
  stream::CheckOrRaise(fHandle != nullptr);
  auto chunk = std::make_unique<RiffChunk>(0, FormType);
  // Without a parent the search is bounded only by the end of the file, and unlike Descend a miss
  // does not restore the position.
  if (!RiffDescend(*fHandle, chunk->Info(), nullptr, MMIO_FINDRIFF)) return nullptr;
  return chunk;
}

std::unique_ptr<RiffChunk> RiffFile::Descend(const RiffChunk& Parent, FourCC ChunkId) {
  stream::CheckOrRaise(fHandle != nullptr);
  auto chunk = std::make_unique<RiffChunk>(ChunkId, 0);
  const std::int64_t Here = fHandle->Position();
  // Parent gives the end of the search, the byte order of the sizes and, for "RF64", the long
  // "data" size.
  if (RiffDescend(*fHandle, chunk->Info(), &Parent.Info(), MMIO_FINDCHUNK)) return chunk;
  stream::CheckOrRaise(fHandle->Seek(Here, StoreOrigin::Set) == Here);
  return nullptr;
}

bool RiffFile::Ascend(std::unique_ptr<RiffChunk> chunk) {
  stream::CheckOrRaise(fHandle && chunk);
  // A created chunk is measured from its data offset to the current position. With data at 44 and
  // the position at 47, size 3 is written at 40 and a pad byte at 47, leaving the position at 48.
  // An outer chunk left first would miss bytes written later.
  return RiffAscend(*fHandle, chunk->Info());
}

void RiffFile::Flush() { stream::CheckOrRaise(fHandle && fHandle->Flush()); }

void RiffFile::Close() {
  stream::CheckOrRaise(fHandle != nullptr);
  const bool Closed = fHandle->Close();
  // Dropped before the check, so that even a failed close leaves the file closed.
  fHandle.reset();
  stream::CheckOrRaise(Closed);
}

}  // namespace ondrix::wave
