// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The processors that MP3 encoders may borrow to encode segments of one long
// file at once. The batch says how many processors it may use and how many
// files hold one of their own; an encoder starts a helper thread for a
// segment only while those files and the helpers already running leave a
// processor free, so that a batch's last files spread over the processors
// that its other files no longer need. Any thread.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace ondrix::codecs {

class SplitEncoding {
 public:
  // The one budget of the process.
  static SplitEncoding& shared();

  // How many processors the batch may use; 0 or 1: no file is split, and
  // every file is encoded by one encoder as a whole.
  void setProcessors(unsigned processors);
  bool enabled() const;
  unsigned processors() const;

  // How many files hold a processor of their own: those in flight, and those
  // about to start.
  void setFilesInFlight(unsigned files);

  // Processors free for segments now, shared among the files in flight
  // (rounded up): how many one file may expect.
  unsigned shareOfFree() const;
  // The processors shared among the files in flight (rounded up): how many
  // one file may have at once, its own included.
  unsigned shareOfAll() const;

  // A processor for one segment, when one is free; giveBack returns it.
  bool tryBorrow();
  void giveBack();
  // tryBorrow, waiting a while at most (50 ms) for a processor given back.
  bool borrowWaiting();

  // A file whose own thread only hands its segments out, while helpers
  // encode them, lends its processor to them; takeBackOwn ends that.
  void lendOwn();
  void takeBackOwn();

  // While one stands, encoders opened on its thread are told how long their
  // stream is (in seconds of audio), so that they cut it into pieces that
  // end together; without one, a stream's length is not known.
  class Expecting {
   public:
    explicit Expecting(double seconds);
    ~Expecting();
    Expecting(const Expecting&) = delete;
    Expecting& operator=(const Expecting&) = delete;

   private:
    double fBefore;
  };
  // The length told to this thread; 0 when none.
  static double expectedSeconds();

  // Room for a segment's audio, and back when the segment is done with it:
  // made and freed by the megabyte on many threads, such rooms would stay
  // with the allocator; handed from one segment to the next, they do not.
  std::vector<int16_t> takeRoom();
  void giveRoom(std::vector<int16_t>&& room);

 private:
  unsigned busyLocked() const;
  bool borrowLocked();

  mutable std::mutex fLock;
  unsigned fProcessors = 0;
  unsigned fFiles = 0;
  unsigned fBorrowed = 0;
  unsigned fLent = 0;
  std::condition_variable fGiven;
  std::vector<std::vector<int16_t>> fRooms;  // a few
};

}  // namespace ondrix::codecs
