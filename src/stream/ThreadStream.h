// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Puts a FIFO and a copy thread between its user and an inner stream, so the
// inner stream's work runs on a thread of its own. A reader (CreateReader)
// reads the inner stream ahead; a writer (CreateWriter) writes behind. The
// direction is fixed: a reader refuses Write and a writer refuses Read (-1).
//
// The inner stream is borrowed: from the maker until Finish or destruction it
// belongs to the copy thread, and only GetFormat may be asked of it meanwhile.
// It must outlive this stream. Position, Seek and so GetSize keep the
// defaults (-1, false, -1).
//
// Read gathers across FIFO transfers and delivers fewer bytes than wanted only
// at the end of the data. When the inner stream failed (a read of -1, or an
// exception in the copy thread) the end is reported as -1 once every stored
// byte has been delivered. Write returns fewer bytes than given only when the
// copy thread has ended; once it has failed, Write answers -1.
//
// Finish (or the destructor) signals the end of data and waits for the copy
// thread: a writer returns only after every byte written has reached the inner
// stream. Finish tells whether the copying failed; the destructor cannot.

#include <cstdint>
#include <exception>
#include <memory>

#include "stream/Fifo.h"
#include "stream/Stream.h"
#include "stream/StreamCopyThread.h"

namespace ondrix::stream {

class ThreadStream : public Stream {
 public:
  std::string ClassName() const override { return "TDSThreadStream"; }
  // Size: the FIFO's capacity in bytes, at least 1024.
  static std::unique_ptr<ThreadStream> CreateReader(Stream& stream, std::int64_t Size);
  static std::unique_ptr<ThreadStream> CreateWriter(Stream& stream, std::int64_t Size);
  // Ends the copy thread, then releases the FIFO. The inner stream stays.
  ~ThreadStream() override;

  StreamFormat* GetFormat() override;
  std::int64_t Read(const MemoryBlock& Block) override;
  std::int64_t Write(const MemoryBlock& Block) override;

  // Ends the copying as the destructor does and answers true when nothing
  // failed. Afterwards a writer answers -1 to Write; a reader still delivers
  // what its FIFO holds.
  bool Finish();
  // The exception that ended the copy thread, or none. Valid after Finish.
  std::exception_ptr FatalException() const;

  Stream& InnerStream() const { return fStream; }
  const Fifo& FIFO() const { return *fFIFO; }

 private:
  ThreadStream(Stream& stream, std::int64_t Size, bool WriteMode);

  Stream& fStream;
  std::unique_ptr<Fifo> fFIFO;
  std::unique_ptr<StreamCopyThread> fThread;
  bool fFinished = false;
};

}  // namespace ondrix::stream
