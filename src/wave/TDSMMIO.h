// An open multimedia file (a disk file, or any library stream through
// TDSMMIOIOProc) with its RIFF chunk operations. Owns the file and closes it
// when destroyed. Read, Write and Seek raise EDSError when the file fails;
// a chunk that cannot be found or created is an empty result. Every chunk
// received must be handed back to Ascend exactly once, inner chunks first.
// One thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "stream/TDSObject.h"
#include "stream/TDSRange.h"
#include "stream/TDSSeek.h"
#include "wave/TDSMMIOFile.h"
#include "wave/TDSRiffChunk.h"

namespace ondrix::stream {
class TDSStream;
}  // namespace ondrix::stream

namespace ondrix::wave {

// The open mode, a set of these elements.
using TDSMMIOMode = std::uint8_t;
inline constexpr TDSMMIOMode omRead = 1 << 0;       // read an existing file
inline constexpr TDSMMIOMode omWrite = 1 << 1;      // create or empty the file, and write it
inline constexpr TDSMMIOMode omReadWrite = 1 << 2;  // read and write an existing file

class TDSMMIO : public stream::TDSObject {
 public:
  std::string ClassName() const override { return "TDSMMIO"; }
  explicit TDSMMIO(std::unique_ptr<TDSMMIOFile> Handle);
  // Closes the file when Close was not called; a failure then goes unreported.
  ~TDSMMIO() override;

  // None when the file cannot be opened.
  static std::unique_ptr<TDSMMIO> Open(const std::string& FileName, TDSMMIOMode Mode);
  // A file whose bytes are Stream's (borrowed; it must outlive the file),
  // starting at its current position. {omWrite} does not empty the stream.
  static std::unique_ptr<TDSMMIO> OpenStream(stream::TDSStream& Stream, TDSMMIOMode Mode);

  // Byte counts (0 at the end of the file).
  std::int64_t Read(const stream::TDSMemBlock& Block);
  std::int64_t Write(const stream::TDSMemBlock& Block);
  // The new absolute position.
  std::int64_t Seek(const stream::TDSSeek& Request);
  // The file's size, or -1 when its store cannot tell; the position is kept.
  std::int64_t FileSize();

  // Writes "RIFF", 0 and FormType here; raises when the file refuses.
  std::unique_ptr<TDSRiffChunk> CreateRiff(TDSFourCC FormType);
  // Writes ChunkId and 0 here. Parent is the enclosing chunk.
  std::unique_ptr<TDSRiffChunk> CreateChunk(const TDSRiffChunk& Parent, TDSFourCC ChunkId);
  // Looks from here for a "RIFF" form of FormType; positioned after the form type.
  std::unique_ptr<TDSRiffChunk> DescendRiff(TDSFourCC FormType);
  // Looks from here, up to the end of Parent's data, for a chunk ChunkId;
  // positioned at its first data byte. When none is found the position is
  // where it was, so the next search looks at the same chunks.
  std::unique_ptr<TDSRiffChunk> Descend(const TDSRiffChunk& Parent, TDSFourCC ChunkId);
  // Leaves Chunk: a chunk created here gets its true size, and a pad byte
  // when that is odd; the position ends after the chunk. False when the file
  // refused; the chunk is consumed either way.
  bool Ascend(std::unique_ptr<TDSRiffChunk> Chunk);

  // RiffChunksFill over this file: the bytes from Pos to End are whole
  // chunks. The position is kept.
  bool ChunksFill(std::int64_t Pos, std::int64_t End, bool BigEndian);

  // Hands buffered bytes to the store; raises when that fails.
  void Flush();
  // Flushes and closes the file; raises when that fails. Afterwards every
  // operation raises.
  void Close();

  static TDSFourCC StringToFourCC(std::string_view Text) { return wave::StringToFourCC(Text); }
  // The open flags of a mode: omRead 0, omWrite MMIO_CREATE | MMIO_WRITE,
  // omReadWrite MMIO_READWRITE, or-ed together.
  static std::uint32_t ModeFlags(TDSMMIOMode Mode);

 private:
  std::unique_ptr<TDSMMIOFile> fHandle;
};

}  // namespace ondrix::wave
