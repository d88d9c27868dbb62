// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestAudio.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

#include <vector>

#include "app/cli/DemoAudio.h"
#include "app/core/DestFormat.h"
#include "app/core/Settings.h"
#include "convert/Chains.h"
#include "convert/WaveChainFactory.h"
#include "stream/Range.h"
#include "stream/Stream.h"
#include "wave/WaveFormat.h"
#include "wave/WaveStreamFormat.h"

using namespace ondrix::app;
using namespace ondrix::cli;
using namespace ondrix::convert;
using namespace ondrix::gui;
using namespace ondrix::stream;
using namespace ondrix::wave;

// Makes the sound files the window tests work on and a sink that plays them without a device.
// MakeMp3WaveFile builds on MakePcmFile: it writes a tone beside the target, pumps it block by
// block through a compressing chain, and deletes it. SilentAudioOut is driven by its timer, each
// tick pulling from the source given to Start until Stop forgets it. A failed check returns only
// from the helper it stands in, so the calling test runs on, already marked as failed.
void MakePcmFile(const std::string& fileName, double seconds) {
  std::string why;
  QVERIFY2(WriteToneFile(fileName, ToneLayout{fileName, 44100, 2, 16, SampleKind::Pcm}, seconds, &why), why.c_str());
}

namespace {

// Drops the "fact" chunk from a RIFF WAVE file and mends the RIFF size.
void DropFactChunk(const std::string& fileName) {
  QFile file(QString::fromStdString(fileName));
  QVERIFY(file.open(QIODevice::ReadOnly));
  QByteArray bytes = file.readAll();
  file.close();
  // The chunks begin after the 12 bytes of "RIFF", the size and "WAVE".
  qsizetype at = 12;
  while (at + 8 <= bytes.size()) {
    const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
    // Chunk data is padded to an even length that its size field leaves out: a size of 5 takes 8 +
    // 5 + 1 = 14 bytes.
    const qsizetype whole = 8 + size + (size & 1);
    if (bytes.mid(at, 4) == "fact") {
      bytes.remove(at, whole);
      // The RIFF size leaves out its own first 8 bytes, and is taken after the removal has
      // shortened the data.
      qToLittleEndian<quint32>(static_cast<quint32>(bytes.size() - 8), bytes.data() + 4);
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(bytes);
      return;
    }
    at += whole;
  }
  QFAIL("no fact chunk");
}

}  // namespace

void MakeMp3WaveFile(const std::string& fileName, bool withFact, double seconds) {
  const std::string pcm = fileName + ".source.wav";
  MakePcmFile(pcm, seconds);
  WaveChainFactory factory;
  std::unique_ptr<Stream> source = factory.OpenRead(pcm);
  QVERIFY(source != nullptr);
  factory.Reset();
  Settings settings;
  SetDefaults(settings);
  WaveFormat target;
  factory.TargetFormat().Assign(&BuiltDestFormat(settings, target));
  factory.RealTime = true;
  auto* format = dynamic_cast<WaveStreamFormat*>(source->GetFormat());
  QVERIFY(format != nullptr);
  std::unique_ptr<Stream> dest = factory.CreateWrite(fileName, *format);
  QVERIFY(dest != nullptr);
  std::vector<std::uint8_t> block(8000);
  for (;;) {
    const std::int64_t count = source->Read(MakeBlock(block.data(), static_cast<std::int64_t>(block.size())));
    if (count <= 0) break;
    QCOMPARE(dest->Write(MakeBlock(block.data(), count)), count);
  }
  source.reset();
  // The output must be finished before DropFactChunk reads the file back from disk.
  QVERIFY(Chains::Finish(std::move(dest)));
  QFile::remove(QString::fromStdString(pcm));
  if (!withFact) DropFactChunk(fileName);
}

void MakeJunkFile(const std::string& fileName) {
  QFile file(QString::fromStdString(fileName));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("This is not a WAVE file, only some text that ends in .wav\n");
}

qint64 SilentAudioOut::BytesPulled = 0;

SilentAudioOut::SilentAudioOut(int sampleRate, int channels, SinkHabits habits)
    : fHabits(habits), fBytesPerSecond(static_cast<qint64>(sampleRate) * channels * 2) {
  fTimer.setInterval(20);
  // One fiftieth of a second for each 20 ms tick: 44100 Hz stereo is 176400 bytes a second, so
  // 3528 a tick.
  QObject::connect(&fTimer, &QTimer::timeout, [this] { Pull(fBytesPerSecond / 50); });
}

void SilentAudioOut::Start(QIODevice* source) {
  fSource = source;
  fTimer.start();
  // Pulled after the timer starts, so that a source found empty here can stop it again.
  if (fHabits.AheadMs > 0) Pull(fBytesPerSecond * fHabits.AheadMs / 1000);
}

void SilentAudioOut::Stop() {
  fTimer.stop();
  fSource = nullptr;
}

void SilentAudioOut::Pull(qint64 bytes) {
  if (fSource == nullptr) return;
  std::vector<char> buffer(static_cast<std::size_t>(bytes));
  qint64 count = 0;
  while (count < bytes) {
    const qint64 got = fSource->read(buffer.data() + count, bytes - count);
    if (got <= 0) break;
    count += got;
  }
  BytesPulled += count;
  // A short pull still counts as sound; only one that brings nothing reports the end, with the
  // timer stopped first so that it is not repeated.
  if (count == 0 && fHabits.TellsDrained && OnDrained) {
    fTimer.stop();
    OnDrained();
  }
}

AudioOutMaker silentAudioOut(SinkHabits habits) {
  return [habits](int sampleRate, int channels) -> std::unique_ptr<AudioOut> {
    return std::make_unique<SilentAudioOut>(sampleRate, channels, habits);
  };
}
