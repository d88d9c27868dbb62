// SPDX-License-Identifier: GPL-3.0-or-later
// An open multimedia file (a disk file, or any library stream through
// StreamStore) with its RIFF chunk operations. Owns the file and closes it
// when destroyed. Read, Write and Seek raise LibraryError when the file fails;
// a chunk that cannot be found or created is an empty result. Every chunk
// received must be handed back to Ascend exactly once, inner chunks first.
// One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "stream/LibraryObject.h"
#include "stream/Range.h"
#include "stream/SeekRequest.h"
#include "wave/BufferedFile.h"
#include "wave/RiffChunk.h"

namespace ondrix::stream {
class Stream;
}  // namespace ondrix::stream

namespace ondrix::wave {

// The open mode, a set of these elements.
using FileOpenMode = std::uint8_t;
inline constexpr FileOpenMode omRead = 1 << 0;       // read an existing file
inline constexpr FileOpenMode omWrite = 1 << 1;      // create or empty the file, and write it
inline constexpr FileOpenMode omReadWrite = 1 << 2;  // read and write an existing file

class RiffFile : public stream::LibraryObject {
 public:
  std::string ClassName() const override { return "TDSMMIO"; }
  explicit RiffFile(std::unique_ptr<BufferedFile> Handle);
  // Closes the file when Close was not called; a failure then goes unreported.
  ~RiffFile() override;

  // None when the file cannot be opened.
  static std::unique_ptr<RiffFile> Open(const std::string& FileName, FileOpenMode Mode);
  // A file whose bytes are Stream's (borrowed; it must outlive the file),
  // starting at its current position. {omWrite} does not empty the stream.
  static std::unique_ptr<RiffFile> OpenStream(stream::Stream& stream, FileOpenMode Mode);

  // Byte counts (0 at the end of the file).
  std::int64_t Read(const stream::MemoryBlock& Block);
  std::int64_t Write(const stream::MemoryBlock& Block);
  // The new absolute position.
  std::int64_t Seek(const stream::SeekRequest& Request);
  // The file's size, or -1 when its store cannot tell; the position is kept.
  std::int64_t FileSize();

  // Writes "RIFF", 0 and FormType here; raises when the file refuses.
  std::unique_ptr<RiffChunk> CreateRiff(FourCC FormType);
  // Writes ChunkId and 0 here. Parent is the enclosing chunk.
  std::unique_ptr<RiffChunk> CreateChunk(const RiffChunk& Parent, FourCC ChunkId);
  // Looks from here for a "RIFF" form of FormType; positioned after the form type.
  std::unique_ptr<RiffChunk> DescendRiff(FourCC FormType);
  // Looks from here, up to the end of Parent's data, for a chunk ChunkId;
  // positioned at its first data byte. When none is found the position is
  // where it was, so the next search looks at the same chunks.
  std::unique_ptr<RiffChunk> Descend(const RiffChunk& Parent, FourCC ChunkId);
  // Leaves Chunk: a chunk created here gets its true size, and a pad byte
  // when that is odd; the position ends after the chunk. False when the file
  // refused; the chunk is consumed either way.
  bool Ascend(std::unique_ptr<RiffChunk> chunk);

  // RiffChunksFill over this file: the bytes from Pos to End are whole
  // chunks. The position is kept.
  bool ChunksFill(std::int64_t Pos, std::int64_t End, bool BigEndian);

  // Hands buffered bytes to the store; raises when that fails.
  void Flush();
  // Flushes and closes the file; raises when that fails. Afterwards every
  // operation raises.
  void Close();

  static FourCC StringToFourCC(std::string_view Text) { return wave::StringToFourCC(Text); }
  // The open flags of a mode: omRead 0, omWrite MMIO_CREATE | MMIO_WRITE,
  // omReadWrite MMIO_READWRITE, or-ed together.
  static std::uint32_t ModeFlags(FileOpenMode Mode);

 private:
  std::unique_ptr<BufferedFile> fHandle;
};

}  // namespace ondrix::wave
