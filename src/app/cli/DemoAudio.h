// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Generated test audio, written by Ondrix's own WAVE writer: a sine tone per
// channel (330 Hz on the first, higher on each further one) at half scale.
// For the demo folder of the run command, the tests and the benchmark.

#include <string>
#include <vector>

namespace ondrix::cli {

enum class SampleKind { Pcm, Float, Extensible };

struct ToneLayout {
  std::string FileName;
  int SamplesPerSec = 44100;
  int Channels = 2;
  int BitsPerSample = 16;
  SampleKind Kind = SampleKind::Pcm;
};

// Writes seconds of tone in the layout; false, with *why saying why, when the
// file cannot be written.
bool WriteToneFile(const std::string& fileName, const ToneLayout& layout, double seconds, std::string* why);

// A few layouts a user may have: CD stereo, 8-bit mono speech, 24-bit 48 kHz,
// 32-bit float, 5.1 surround in the extensible format.
const std::vector<ToneLayout>& DemoLayouts();

// The value of a tone's sample, -1..1, at frame of channel.
double ToneSample(long long frame, int channel, int samplesPerSec);

}  // namespace ondrix::cli
