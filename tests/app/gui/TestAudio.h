// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Real WAVE files for the window tests, made by Ondrix's own writers, and a
// sound sink that plays into nothing at the speed of sound, for machines
// without an audio device.

#include <QTimer>

#include <string>

#include "app/gui/AudioOut.h"

// seconds of 44100 Hz stereo 16-bit tone.
void MakePcmFile(const std::string& fileName, double seconds = 1.0);
// The tone compressed to MPEG Layer-3 in a WAVE file, with its "fact" chunk or without one.
void MakeMp3WaveFile(const std::string& fileName, bool withFact, double seconds = 1.0);
// A file that is not a WAVE file.
void MakeJunkFile(const std::string& fileName);

// How a sink behaves, as real ones do: some never say that they ran dry, and
// most read well ahead of what is heard.
struct SinkHabits {
  bool TellsDrained = true;  // calls OnDrained when its source gives no more
  int AheadMs = 0;           // read at once when started, before the 20 ms steps
};

// Pulls the sound from its source in 20 ms steps; BytesPulled counts what it "played".
class SilentAudioOut : public ondrix::gui::AudioOut {
 public:
  SilentAudioOut(int sampleRate, int channels, SinkHabits habits = {});
  void Start(QIODevice* source) override;
  void Stop() override;
  void Suspend() override { fTimer.stop(); }
  void Resume() override { fTimer.start(); }
  static qint64 BytesPulled;  // by every sink since the last reset, for the tests to watch

 private:
  void Pull(qint64 bytes);
  SinkHabits fHabits;
  QTimer fTimer;
  QIODevice* fSource = nullptr;
  qint64 fBytesPerSecond;
};

ondrix::gui::AudioOutMaker silentAudioOut(SinkHabits habits = {});
