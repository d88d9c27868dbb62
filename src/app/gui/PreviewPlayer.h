#pragma once
// The preview player's engine: plays one WAVE file through a read chain that
// delivers 16-bit PCM, into an audio sink. Opening needs only the file; playing
// needs a sink for the chain's format (CanPlay). Positions are milliseconds of
// the file's audio. A position the chain cannot seek to is reached by opening
// the chain again and reading up to it. User-interface thread only; the chain
// is read on this thread as the sink asks for sound.

#include <QObject>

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
  bool Playing() const { return fPlaying; }

  std::int64_t PositionMs() const;
  // The length of the open file's audio; 0 when closed or unknown.
  std::int64_t DurationMs() const;
  // Held inside the file; false when the position cannot be reached.
  bool SetPositionMs(std::int64_t ms);

 signals:
  // The file played to its end; the player has stopped there.
  void Ended();

 private:
  bool Reopen();
  bool SkipTo(std::int64_t byte);
  void Drained();
  std::int64_t BytesPerSecond() const;

  PreviewOpener fOpener;
  AudioOutMaker fOutputMaker;
  std::string fFileName;
  PreviewChain fChain;
  std::unique_ptr<ChainDevice> fDevice;
  std::unique_ptr<AudioOut> fOutput;
  std::int64_t fStartByte = 0;  // where the sink's count of played sound began
  bool fPlaying = false;
  bool fPaused = false;
};

}  // namespace ondrix::gui
