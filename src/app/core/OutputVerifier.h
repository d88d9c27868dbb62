// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decodes a finished output whole through libmpg123 before its source may
// go: every frame must decode, at the rate and channels the file declares,
// and the decoded length must be the one its fact gives (the encoder adds
// its delay and pads the last frame, so a little more is right, less never).
// Any thread; each call uses a decoder of its own.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace ondrix::app {

// What an MP3 output holds, as its MPEG Layer-3 WAVE file says.
struct Mp3Audio {
  std::int64_t Samples = 0;  // the fact: samples per channel
  long Rate = 0;
  int Channels = 0;
};

// The "data" chunk of an MPEG Layer-3 WAVE file, decoded and checked against
// the file's own format and fact, which *declared receives. False with *why
// (the reason alone) when anything does not decode or does not agree.
bool VerifyMp3WaveFile(const std::string& fileName, Mp3Audio* declared, std::string* why);

// The check of VerifyMp3WaveFile made while the encoder is still writing the
// file: a thread of its own decodes the data chunk as it grows, never reading
// past what the writer has surely finished (the file's size less what the
// writer may put after its audio when it closes), so that when the writer has
// closed the file little is left to decode. Without a thread to be had,
// Finish decodes it all.
class GrowingWaveCheck {
 public:
  struct Layout {
    std::int64_t DataOffset = 0;          // of the data chunk's first byte
    std::int64_t MostBytesAfterData = 0;  // that the writer may add when it closes
    long Rate = 0;                        // of the MP3 stream
  };
  GrowingWaveCheck(std::string fileName, Layout layout);
  ~GrowingWaveCheck();  // stops the thread, within one block
  GrowingWaveCheck(const GrowingWaveCheck&) = delete;
  GrowingWaveCheck& operator=(const GrowingWaveCheck&) = delete;

  // Once the writer has closed the file: decodes the rest and checks the
  // whole against the file's final format and fact, as VerifyMp3WaveFile
  // does. Once only; any thread.
  bool Finish(Mp3Audio* declared, std::string* why);

 private:
  class Decoding;
  void Follow();  // the thread

  const std::string fFileName;
  const Layout fLayout;
  std::unique_ptr<Decoding> fDecoding;  // the thread's until it is joined
  std::mutex fMutex;
  std::condition_variable fWake;
  bool fStop = false;
  std::thread fThread;
};

// A raw MP3 file (an ID3 tag and a header frame are allowed) decoded and
// checked against expected.
bool VerifyRawMp3File(const std::string& fileName, const Mp3Audio& expected, std::string* why);

// A raw MP3 file made from an MPEG Layer-3 WAVE file that is itself decoded
// whole: its bytes after the tag and header frame must be those of the WAVE
// file's data chunk, byte for byte, so its frames are the frames that decode;
// the bytes before them must parse as a tag and at most one frame; a header
// frame's CRC must hold, its frame count be the data's, and the length that
// its encoder delay and padding give a gapless decoder be the WAVE file's
// fact. Costs a read of both, not a second decoding.
bool VerifyRawMp3CopyOf(const std::string& rawName, const std::string& waveName, std::string* why);

}  // namespace ondrix::app
