// SPDX-License-Identifier: GPL-3.0-or-later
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
  // Bytes handed to the sink since the last Rewound.
  std::int64_t Delivered() const { return fDelivered; }
  // Milliseconds since the sink was first given sound after the last Rewound; 0 before.
  std::int64_t MsSinceFirstSound() const { return fDelivered > 0 ? fFirstSound.elapsed() : 0; }
  // fFirstSound needs no reset: it is not read while fDelivered is 0, and the next block restarts
  // it.
  void Rewound() {
    fAtEnd = false;
    fDelivered = 0;
  }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (fAtEnd || maxSize <= 0) return 0;
    const std::int64_t count = fChain.Read(stream::MakeBlock(data, maxSize));
    if (count <= 0) {
      // The end of the data, or a read that failed: nothing more comes.
      fAtEnd = true;
      return 0;
    }
    if (fDelivered == 0) fFirstSound.start();
    fDelivered += count;
    return count;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  // Borrowed: the stream must outlive the device, so Reopen and Close drop the device before they
  // replace the chain.
  stream::Stream& fChain;
  bool fAtEnd = false;
  std::int64_t fDelivered = 0;
  QElapsedTimer fFirstSound;
};

namespace {
// How often a playing player looks whether its sound has ended.
constexpr int kEndWatchMs = 50;
}  // namespace

PreviewPlayer::PreviewPlayer(PreviewOpener opener, AudioOutMaker outputMaker)
    : fOpener(std::move(opener)), fOutputMaker(std::move(outputMaker)) {
  fEndWatch.setInterval(kEndWatchMs);
  // The timer cannot tell whether the sink is empty, so it passes false and CheckEnd goes by the
  // time heard.
  connect(&fEndWatch, &QTimer::timeout, this, [this] { CheckEnd(false); });
}

PreviewPlayer::~PreviewPlayer() { Close(); }

bool PreviewPlayer::Open(const std::string& fileName) {
  Close();
  fFileName = fileName;
  if (!Reopen()) {
    Close();
    return false;
  }
  // Without an output the file still counts as open, and its duration and position can be asked
  // for.
  fOutput = fOutputMaker(fChain.SampleRate, fChain.Channels);
  if (fOutput) fOutput->OnDrained = [this] { CheckEnd(true); };
  return true;
}

bool PreviewPlayer::Reopen() {
  fDevice.reset();
  fChain = fOpener(fFileName);
  // A rate or channel count of zero would make BytesPerSecond zero, and the times are divided by
  // it.
  if (!fChain.stream || fChain.SampleRate <= 0 || fChain.Channels <= 0) return false;
  fDevice = std::make_unique<ChainDevice>(*fChain.stream);
  fStartByte = 0;
  return true;
}

void PreviewPlayer::Close() {
  fEndWatch.stop();
  // Taken down from the sink inwards: the sink pulls from the device, and the device reads from
  // the chain.
  if (fOutput) fOutput->Stop();
  fOutput.reset();
  fDevice.reset();
  fChain = {};
  fState = State::Stopped;
  fSinkRunning = false;
  fHeardBeforeMs = 0;
}

bool PreviewPlayer::IsOpen() const { return fChain.stream != nullptr; }

std::int64_t PreviewPlayer::BytesPerSecond() const {
  // Two bytes a sample: 44100 Hz in stereo gives 176400.
  return static_cast<std::int64_t>(fChain.SampleRate) * fChain.Channels * 2;
}

void PreviewPlayer::StartSound() {
  // A paused sink goes on and keeps fHeardBeforeMs; a fresh start counts from zero.
  if (fSinkRunning) {
    fOutput->Resume();
  } else {
    fHeardBeforeMs = 0;
    fOutput->Start(fDevice.get());
    fSinkRunning = true;
  }
  // The clock covers only the current stretch of sound, as earlier ones are summed in
  // fHeardBeforeMs.
  fClock.start();
  fState = State::Playing;
  fEndWatch.start();
}

void PreviewPlayer::Play() {
  if (!CanPlay() || fState == State::Playing) return;
  // After the end of the data, Play begins again from the start, and gives up if it cannot get
  // there.
  if (fState == State::Stopped && fDevice->AtEnd() && !SetPositionMs(0)) return;
  StartSound();
}

void PreviewPlayer::Pause() {
  if (fState == State::Stopped) return;
  // A second Pause resumes the sound.
  if (fState == State::Paused) {
    StartSound();
    return;
  }
  // Taken before the state changes, because HeardMs adds the running clock only while Playing.
  fHeardBeforeMs = HeardMs();
  fOutput->Suspend();
  fEndWatch.stop();
  fState = State::Paused;
}

void PreviewPlayer::Stop() {
  if (fState == State::Stopped) return;
  // Taken before the sink stops, because HeardMs is 0 once fSinkRunning is false.
  const std::int64_t ms = PositionMs();
  fEndWatch.stop();
  fOutput->Stop();
  fSinkRunning = false;
  fState = State::Stopped;
  // The sink read ahead of what was heard: go back to where the sound stopped.
  SetPositionMs(ms);
}

std::int64_t PreviewPlayer::HeardMs() const {
  if (!fSinkRunning) return 0;
  const std::int64_t given = fDevice ? fDevice->Delivered() * 1000 / BytesPerSecond() : 0;
  // Since the sound went on, and no sooner than the sink had its first sound
  // (a sink takes a while to start).
  const std::int64_t sounding = std::min<std::int64_t>(fClock.elapsed(), fDevice ? fDevice->MsSinceFirstSound() : 0);
  const std::int64_t heard = fHeardBeforeMs + (fState == State::Playing ? sounding : 0);
  // Never more than was delivered: 88200 bytes at 44100 Hz stereo are 500 ms, even if the clock
  // says 700.
  return std::min(heard, given);
}

void PreviewPlayer::CheckEnd(bool sinkDrained) {
  if (fState != State::Playing || !fDevice || !fDevice->AtEnd()) return;
  const std::int64_t given = fDevice->Delivered() * 1000 / BytesPerSecond();
  // A drained sink ends the sound at once; the timer waits until all that was delivered has been
  // heard.
  if (!sinkDrained && HeardMs() < given) return;
  const std::int64_t endByte = fStartByte + fDevice->Delivered();
  fEndWatch.stop();
  fOutput->Stop();
  fSinkRunning = false;
  fState = State::Stopped;
  // Keeps PositionMs at the end, since HeardMs now gives 0.
  fStartByte = endByte;
  // Sent last, so a receiver finds the player stopped and can start it again.
  emit Ended();
}

std::int64_t PreviewPlayer::DurationMs() const {
  if (!IsOpen()) return 0;
  const std::int64_t size = fChain.stream->GetSize();
  if (size > 0) return size * 1000 / BytesPerSecond();
  return fChain.Frames > 0 ? fChain.Frames * 1000 / fChain.SampleRate : 0;
}

std::int64_t PreviewPlayer::PositionMs() const {
  if (!IsOpen()) return 0;
  return fStartByte * 1000 / BytesPerSecond() + HeardMs();
}

bool PreviewPlayer::SetPositionMs(std::int64_t ms) {
  if (!IsOpen()) return false;
  const State was = fState;
  fEndWatch.stop();
  if (fSinkRunning) fOutput->Stop();
  fSinkRunning = false;
  fHeardBeforeMs = 0;
  fState = State::Stopped;
  const std::int64_t frame = 2LL * fChain.Channels;
  // Rounded down to a whole frame: 10 ms of 22050 Hz mono is byte 441, which becomes 440.
  std::int64_t byte = std::max<std::int64_t>(0, ms) * BytesPerSecond() / 1000 / frame * frame;
  std::int64_t size = fChain.stream->GetSize();
  if (size < 0 && fChain.Frames >= 0) size = fChain.Frames * frame;
  if (size >= 0) byte = std::min(byte, size / frame * frame);
  // When the stream refuses to seek, SkipTo opens the file anew and reads up to the place. If that
  // fails too, the player stays stopped.
  const bool reached = fChain.stream->Seek(stream::SeekFromBeginning(byte)) || SkipTo(byte);
  if (!reached) return false;
  fDevice->Rewound();
  fStartByte = byte;
  if (was == State::Playing) StartSound();
  if (was == State::Paused) fState = State::Paused;  // the sound starts there when it goes on
  return true;
}

bool PreviewPlayer::SkipTo(std::int64_t byte) {
  // Reopen sets fStartByte to 0; SetPositionMs stores the new start afterwards.
  if (!Reopen()) return false;
  std::vector<char> scratch(64 * 1024);
  std::int64_t left = byte;
  while (left > 0) {
    // The last read is cut short so as not to pass the target: 150000 bytes are read as 65536,
    // 65536 and 18928 when each read is filled.
    const std::int64_t want = std::min<std::int64_t>(left, static_cast<std::int64_t>(scratch.size()));
    const std::int64_t count = fChain.stream->Read(stream::MakeBlock(scratch.data(), want));
    if (count <= 0) break;  // past the end: the position is the end
    left -= count;
  }
  return true;
}

}  // namespace ondrix::gui
