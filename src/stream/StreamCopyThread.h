// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The thread behind a thread stream. A reader reads the inner stream ahead
// into the FIFO until the stream delivers nothing; a writer writes the FIFO's
// bytes into the inner stream until the FIFO's end of data is signalled and
// every stored byte is gone. The thread starts in the maker and runs until
// then; the stream and the FIFO are borrowed and must outlive it.
//
// Nothing raised inside the loop escapes the thread: the exception is kept
// (FatalException), the FIFO's end of data is signalled so that a user blocked
// on it returns, and the thread ends. Failed() also tells a reader whose inner
// stream answered -1, which otherwise looks like the end of the data.

#include <atomic>
#include <exception>
#include <memory>
#include <thread>

namespace ondrix::stream {

class Fifo;
class Stream;

class StreamCopyThread {
 public:
  static std::unique_ptr<StreamCopyThread> CreateReader(Stream& stream, Fifo& FIFO);
  static std::unique_ptr<StreamCopyThread> CreateWriter(Stream& stream, Fifo& FIFO);
  // Stop(), then the thread is released.
  ~StreamCopyThread();
  StreamCopyThread(const StreamCopyThread&) = delete;
  StreamCopyThread& operator=(const StreamCopyThread&) = delete;

  // Signals the FIFO's end of data and waits without time limit for the
  // thread to end. A writer first writes every stored byte; a reader that
  // is reading stops when the FIFO is full or the stream ends. Later calls
  // return at once. From the owner's thread only.
  void Stop();

  bool WriteMode() const { return fWriteMode; }
  // The inner stream failed (-1 on a read) or the loop ended by an
  // exception. Any thread, any time.
  bool Failed() const { return fFailed.load(); }
  // The exception that ended the loop, or none. Valid after Stop.
  std::exception_ptr FatalException() const { return fFatalException; }

 private:
  StreamCopyThread(bool WriteMode, Stream& stream, Fifo& FIFO);
  void Execute();

  const bool fWriteMode;
  Stream& fStream;
  Fifo& fFIFO;
  std::atomic<bool> fFailed{false};
  std::exception_ptr fFatalException;
  std::thread fThread;
};

}  // namespace ondrix::stream
