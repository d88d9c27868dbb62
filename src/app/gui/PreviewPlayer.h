// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The preview player's engine: plays one WAVE file through a read chain that
// delivers 16-bit PCM, into an audio sink. Opening needs only the file; playing
// needs a sink for the chain's format (CanPlay). Positions are milliseconds of
// the file's audio. A position the chain cannot seek to is reached by opening
// the chain again and reading up to it. User-interface thread only; the chain
// is read on this thread as the sink asks for sound.
//
// What was heard is told by the clock from the sink's first sound (pauses left
// out), never past what the sink was given: sinks count their own time late or
// in coarse steps. The player sees its end itself, once the chain has given
// everything and the clock has passed it, whether the sink says so or not.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/gui/AudioOut.h"
#include "stream/Stream.h"

namespace ondrix::gui {

class ChainDevice;

// A read chain of 16-bit PCM and its layout; no Stream when the file cannot be read.
struct PreviewChain {
  std::unique_ptr<stream::Stream> stream;
  int SampleRate = 0;
  int Channels = 0;
  std::int64_t Frames = -1;  // the audio's length in frames of the chain; -1 when unknown
};
using PreviewOpener = std::function<PreviewChain(const std::string& fileName)>;

class PreviewPlayer : public QObject {
  Q_OBJECT
 public:
  PreviewPlayer(PreviewOpener opener, AudioOutMaker outputMaker);
  ~PreviewPlayer() override;

  // Closes, then opens fileName at its start, not playing. False when the file
  // cannot be read (the player stays closed).
  bool Open(const std::string& fileName);
  // Where later Opens send their sound.
  void SetOutputMaker(AudioOutMaker outputMaker) { fOutputMaker = std::move(outputMaker); }
  void Close();
  bool IsOpen() const;
  // Open, and a sink can play the file's sound.
  bool CanPlay() const { return fOutput != nullptr; }
  // Whether there is a sound device at all (a sink for CD sound can be made).
  bool HasSoundDevice() const { return fOutputMaker && fOutputMaker(44100, 2) != nullptr; }

  void Play();
  // Pauses while playing, goes on while paused.
  void Pause();
  // Stops playing; the position stays.
  void Stop();
  // Playing or paused.
  bool Playing() const { return fState != State::Stopped; }
  bool Paused() const { return fState == State::Paused; }

  std::int64_t PositionMs() const;
  // The length of the open file's audio; 0 when closed or unknown.
  std::int64_t DurationMs() const;
  // Held inside the file; false when the position cannot be reached. Playing
  // goes on playing from there, paused stays paused there.
  bool SetPositionMs(std::int64_t ms);

 signals:
  // The file played to its end; the player has stopped there.
  void Ended();

 private:
  enum class State { Stopped, Playing, Paused };

  bool Reopen();
  bool SkipTo(std::int64_t byte);
  // Starts the sink from the position, or resumes it where it was suspended.
  void StartSound();
  // The sink has stopped, or the clock has passed the end of what it was given.
  void CheckEnd(bool sinkDrained);
  // Milliseconds heard since the sound last started at fStartByte.
  std::int64_t HeardMs() const;
  std::int64_t BytesPerSecond() const;

  PreviewOpener fOpener;
  AudioOutMaker fOutputMaker;
  std::string fFileName;
  PreviewChain fChain;
  std::unique_ptr<ChainDevice> fDevice;
  std::unique_ptr<AudioOut> fOutput;
  std::int64_t fStartByte = 0;  // where the sound last started
  State fState = State::Stopped;
  bool fSinkRunning = false;        // started (or suspended) since fStartByte
  QElapsedTimer fClock;             // runs while the sound does
  std::int64_t fHeardBeforeMs = 0;  // heard from fStartByte before the last pause
  QTimer fEndWatch;                 // looks for the end while playing
};

}  // namespace ondrix::gui
