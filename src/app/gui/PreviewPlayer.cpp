#include "app/gui/PreviewPlayer.h"

#include <QIODevice>

#include <algorithm>
#include <vector>

#include "stream/Range.h"
#include "stream/SeekRequest.h"
#include "stream/Stream.h"

namespace ondrix::gui {

// The read chain as the sequential device that the sink pulls from.
class ChainDevice : public QIODevice {
 public:
  explicit ChainDevice(stream::Stream& chain) : fChain(chain) { open(QIODevice::ReadOnly); }
  bool isSequential() const override { return true; }
  bool AtEnd() const { return fAtEnd; }
  void Rewound() { fAtEnd = false; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (fAtEnd || maxSize <= 0) return 0;
    const std::int64_t count = fChain.Read(stream::MakeBlock(data, maxSize));
    if (count <= 0) {
      // The end of the data, or a read that failed: nothing more comes.
      fAtEnd = true;
      return 0;
    }
    return count;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  stream::Stream& fChain;
  bool fAtEnd = false;
};

PreviewPlayer::PreviewPlayer(PreviewOpener opener, AudioOutMaker outputMaker)
    : fOpener(std::move(opener)), fOutputMaker(std::move(outputMaker)) {}

PreviewPlayer::~PreviewPlayer() { Close(); }

bool PreviewPlayer::Open(const std::string& fileName) {
  Close();
  fFileName = fileName;
  if (!Reopen()) {
    Close();
    return false;
  }
  fOutput = fOutputMaker(fChain.SampleRate, fChain.Channels);
  if (fOutput) fOutput->OnDrained = [this] { Drained(); };
  return true;
}

bool PreviewPlayer::Reopen() {
  fDevice.reset();
  fChain = fOpener(fFileName);
  if (!fChain.stream || fChain.SampleRate <= 0 || fChain.Channels <= 0) return false;
  fDevice = std::make_unique<ChainDevice>(*fChain.stream);
  fStartByte = 0;
  return true;
}

void PreviewPlayer::Close() {
  if (fOutput) fOutput->Stop();
  fOutput.reset();
  fDevice.reset();
  fChain = {};
  fPlaying = false;
  fPaused = false;
}

bool PreviewPlayer::IsOpen() const { return fChain.stream != nullptr; }

std::int64_t PreviewPlayer::BytesPerSecond() const {
  return static_cast<std::int64_t>(fChain.SampleRate) * fChain.Channels * 2;
}

void PreviewPlayer::Play() {
  if (!CanPlay()) return;
  if (fPaused) {
    fOutput->Resume();
  } else if (!fPlaying) {
    if (fDevice->AtEnd() && !SetPositionMs(0)) return;
    fOutput->Start(fDevice.get());
  }
  fPlaying = true;
  fPaused = false;
}

void PreviewPlayer::Pause() {
  if (!fPlaying) return;
  if (fPaused) {
    fOutput->Resume();
    fPaused = false;
  } else {
    fOutput->Suspend();
    fPaused = true;
  }
}

void PreviewPlayer::Stop() {
  if (!fPlaying) return;
  const std::int64_t ms = PositionMs();
  fOutput->Stop();
  fPlaying = false;
  fPaused = false;
  // The sink read ahead of what was heard: go back to where the sound stopped.
  SetPositionMs(ms);
}

void PreviewPlayer::Drained() {
  if (!fDevice || !fDevice->AtEnd()) return;
  const std::int64_t ms = PositionMs();
  fOutput->Stop();
  fPlaying = false;
  fPaused = false;
  fStartByte = ms * BytesPerSecond() / 1000;
  emit Ended();
}

std::int64_t PreviewPlayer::DurationMs() const {
  if (!IsOpen()) return 0;
  const std::int64_t size = fChain.stream->GetSize();
  return size > 0 ? size * 1000 / BytesPerSecond() : 0;
}

std::int64_t PreviewPlayer::PositionMs() const {
  if (!IsOpen()) return 0;
  const std::int64_t played = fPlaying && fOutput ? fOutput->ProcessedUSecs() / 1000 : 0;
  return fStartByte * 1000 / BytesPerSecond() + played;
}

bool PreviewPlayer::SetPositionMs(std::int64_t ms) {
  if (!IsOpen()) return false;
  const bool wasPlaying = fPlaying && !fPaused;
  if (fPlaying) fOutput->Stop();
  fPlaying = false;
  fPaused = false;
  const std::int64_t frame = 2LL * fChain.Channels;
  std::int64_t byte = std::max<std::int64_t>(0, ms) * BytesPerSecond() / 1000 / frame * frame;
  const std::int64_t size = fChain.stream->GetSize();
  if (size >= 0) byte = std::min(byte, size / frame * frame);
  const bool reached = fChain.stream->Seek(stream::SeekFromBeginning(byte)) || SkipTo(byte);
  if (!reached) return false;
  fDevice->Rewound();
  fStartByte = byte;
  if (wasPlaying) Play();
  return true;
}

bool PreviewPlayer::SkipTo(std::int64_t byte) {
  if (!Reopen()) return false;
  std::vector<char> scratch(64 * 1024);
  std::int64_t left = byte;
  while (left > 0) {
    const std::int64_t want = std::min<std::int64_t>(left, static_cast<std::int64_t>(scratch.size()));
    const std::int64_t count = fChain.stream->Read(stream::MakeBlock(scratch.data(), want));
    if (count <= 0) break;  // past the end: the position is the end
    left -= count;
  }
  return true;
}

}  // namespace ondrix::gui
