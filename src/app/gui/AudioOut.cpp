// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui/AudioOut.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace ondrix::gui {

namespace {

// Plays 16-bit PCM through a QAudioSink on the default output device. MakeSystemAudioOut checks
// the device and the format first and returns null if either will not do, so the sink is built
// only for a format the device reports as supported. After Start the sink pulls from the source by
// itself, and its state changes come back through OnDrained.
class SystemAudioOut : public AudioOut {
 public:
  SystemAudioOut(const QAudioDevice& device, const QAudioFormat& format) : fSink(device, format) {
    QObject::connect(&fSink, &QAudioSink::stateChanged, [this](QAudio::State state) {
      // Only idling together with an underrun error is passed on. OnDrained may be unset, and
      // calling an empty std::function throws, so it is tested first.
      if (state == QAudio::IdleState && fSink.error() == QAudio::UnderrunError && OnDrained) OnDrained();
    });
  }
  void Start(QIODevice* source) override { fSink.start(source); }
  void Stop() override { fSink.stop(); }
  void Suspend() override { fSink.suspend(); }
  void Resume() override { fSink.resume(); }

 private:
  QAudioSink fSink;
};

}  // namespace

std::unique_ptr<AudioOut> MakeSystemAudioOut(int sampleRate, int channels) {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return nullptr;
  QAudioFormat format;
  format.setSampleRate(sampleRate);
  format.setChannelCount(channels);
  format.setSampleFormat(QAudioFormat::Int16);
  if (!device.isFormatSupported(format)) return nullptr;
  return std::make_unique<SystemAudioOut>(device, format);
}

}  // namespace ondrix::gui
