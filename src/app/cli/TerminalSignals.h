#pragma once
// The signals of a run in the terminal.
//
// While a TStopSignals lives, SIGINT (Ctrl-C), SIGTERM and SIGHUP only record
// that the run is to stop; the UI thread takes the request between two of its
// turns and interrupts the batch. The handlers do not restart the call they
// break into, so a read waiting for the user's answer ends at once. Worker
// threads do not take these signals (MP3Thds blocks them), so they reach the
// UI thread.
//
// IgnoreWriteSignals, for every kind of start: a closed pipe and a file-size
// limit then fail the write that meets them (EPIPE, EFBIG), and the writer
// reports the failure, instead of the process dying with a partial output.

void IgnoreWriteSignals();

class TStopSignals {
 public:
  TStopSignals();
  ~TStopSignals();
  TStopSignals(const TStopSignals&) = delete;
  TStopSignals& operator=(const TStopSignals&) = delete;

  // The first signal that asked the run to stop since the last call, or 0.
  static int TakeRequest();
  // Whether a request waits to be taken.
  static bool Pending();
};
