// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the preview's sound goes: a sink that pulls 16-bit PCM from a
// QIODevice. The system's is QAudioSink on the default output device; there is
// none on a machine without one. User-interface thread only.

#include <QIODevice>

#include <functional>
#include <memory>

namespace ondrix::gui {

class AudioOut {
 public:
  virtual ~AudioOut() = default;
  // Starts pulling from source (borrowed until Stop or destruction).
  virtual void Start(QIODevice* source) = 0;
  virtual void Stop() = 0;
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // Called when the sink has played everything the source gave (its end).
  std::function<void()> OnDrained;
};

// Makes the sink for 16-bit PCM of the given rate and channels; none when no
// device can play it.
using AudioOutMaker = std::function<std::unique_ptr<AudioOut>(int sampleRate, int channels)>;

// The system's default output device through QAudioSink.
std::unique_ptr<AudioOut> MakeSystemAudioOut(int sampleRate, int channels);

}  // namespace ondrix::gui
