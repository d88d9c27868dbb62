// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The abstract stream that all audio moves through. The contract every stream
// keeps:
// - Read(Block) fills Block (Length bytes wanted at Data()) and returns the
//   count delivered: fewer than wanted only at the end of the data, 0 at the
//   end, -1 when the stream cannot read or failed. Callers read until <= 0.
// - Write(Block) returns the count taken, or -1 when it cannot write or failed.
// - GetPosition is the position from the start of the data, or -1.
// - Seek(S) answers whether the position was set; false when the stream cannot
//   seek or the target lies outside its data.
// - GetFormat is the stream's own format object (it stays the stream's and
//   lives as long as the stream), or none. SetFormat is refused by every stream.
// The defaults here are those of a stream that can do nothing. A stream and
// everything it wraps is used by one thread at a time; streams take no locks.

#include <cstdint>
#include <memory>

#include "stream/LibraryObject.h"
#include "stream/Range.h"
#include "stream/SeekRequest.h"

namespace ondrix::stream {

class StreamFormat;
class ByteStream;
class BytesOverStream;

class Stream : public LibraryObject {
 public:
  std::string ClassName() const override { return "TDSStream"; }
  Stream();
  ~Stream() override;

  virtual std::int64_t GetPosition();
  virtual StreamFormat* GetFormat();
  // Raises LibraryError "<class name>Can't set a format in TDSStream".
  virtual void SetFormat(const StreamFormat* Format);
  virtual std::int64_t Read(const MemoryBlock& Block);
  virtual std::int64_t Write(const MemoryBlock& Block);
  virtual bool Seek(const SeekRequest& S);

  // The size of the data found by seeking to the end and back to the current
  // position, or -1 when the stream cannot tell its position, cannot seek to
  // its end, or cannot seek back (then the position is lost). Must not run
  // while another thread uses this stream or one that wraps it.
  std::int64_t GetSize();

  // This stream as a general-purpose ByteStream. Made on the first call and
  // owned by this stream; every call returns the same object.
  ByteStream& AsStream();

 private:
  std::unique_ptr<BytesOverStream> fAdapter;
};

}  // namespace ondrix::stream
