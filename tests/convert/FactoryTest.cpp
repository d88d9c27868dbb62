// SPDX-License-Identifier: GPL-3.0-or-later
// Chains built by the factory, end to end over real files and the real codecs.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "../convert/ChainTestSupport.h"
#include "convert/ConversionStream.h"
#include "stream/StreamChain.h"
#include "wave/WaveFileStream.h"

using namespace ondrix::convert;
using namespace ondrix::stream;
using namespace ondrix::wave;

namespace {

struct SourceCase {
  const char* Name;
  PcmLayout Layout;
  std::int64_t Frames;
  int Extra;  // bytes of a partial last frame in the data chunk
};

void PrintTo(const SourceCase& Case, std::ostream* Out) { *Out << Case.Name; }

// The header of an MPEG Layer-3 WAVE file as the write chain makes it:
// "fmt " with the 32-byte record, "fact", "data" at 64, the audio from 72.
void ExpectMp3Header(const Bytes& File, std::uint32_t SampleLength) {
  ASSERT_GE(File.size(), 72u);
  EXPECT_EQ(std::string(File.begin(), File.begin() + 4), "RIFF");
  EXPECT_EQ(Get32(File, 4), File.size() - 8);
  EXPECT_EQ(std::string(File.begin() + 8, File.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Get32(File, 16), 32u);
  EXPECT_EQ(Get16(File, 20), 85);
  EXPECT_EQ(Get16(File, 22), 2);
  EXPECT_EQ(Get32(File, 24), 44100u);
  EXPECT_EQ(Get16(File, 36), 12);  // cbSize
  EXPECT_EQ(std::string(File.begin() + 52, File.begin() + 56), "fact");
  EXPECT_EQ(Get32(File, 56), 4u);
  EXPECT_EQ(Get32(File, 60), SampleLength);
  EXPECT_EQ(std::string(File.begin() + 64, File.begin() + 68), "data");
  const std::uint32_t data = Get32(File, 68);
  EXPECT_EQ(72 + data + (data & 1), File.size());
}

Bytes AudioOf(const Bytes& File) { return Bytes(File.begin() + 72, File.begin() + 72 + Get32(File, 68)); }

class CompressToMp3 : public testing::TestWithParam<SourceCase> {};

}  // namespace

TEST_P(CompressToMp3, DecodesToEverySourceSampleAtTheTargetRate) {
  const SourceCase& c = GetParam();
  TempDir dir;
  Bytes audio = Tone(c.Layout, c.Frames);
  audio.insert(audio.end(), static_cast<std::size_t>(c.Extra), 0);
  WriteFileBytes(dir / "source.wav", WaveFile(c.Layout, audio));

  ASSERT_TRUE(Compress((dir / "source.wav").string(), (dir / "out.wav").string()));

  // The fact counts the samples at the file's 44.1 kHz, rounded.
  const std::int64_t expected = (c.Frames * 44100 + c.Layout.Rate / 2) / c.Layout.Rate;
  const Bytes file = ReadFileBytes(dir / "out.wav");
  ExpectMp3Header(file, static_cast<std::uint32_t>(expected));
  const DecodedMp3 decoded = DecodeMp3(AudioOf(file));
  EXPECT_EQ(decoded.Rate, 44100);
  EXPECT_EQ(decoded.Channels, 2);
  // The source's frames at 44.1 kHz, behind the encoder's 576 frames of
  // delay and the decoder's 529, then at most the padding of the last frames.
  const std::int64_t delay = 576 + 529;
  EXPECT_GE(decoded.Frames, expected + delay - 2);
  EXPECT_LT(decoded.Frames, expected + delay + 2 * 1152);
  // The tone lasts to the source's last frame.
  EXPECT_GT(TailPower(decoded, expected + delay - 50, 250), 1e6);
}

// 1152 frames make an MPEG frame; 2048 stereo 16-bit frames a source buffer.
INSTANTIATE_TEST_SUITE_P(Sources, CompressToMp3,
                         testing::Values(SourceCase{"Pcm16Stereo44kWholeFrames", {1, 2, 44100, 16}, 1152 * 64, 0},
                                         SourceCase{"Pcm16Stereo44kWholeBuffers", {1, 2, 44100, 16}, 2048 * 30, 0},
                                         SourceCase{"Pcm16Stereo44kOddLength", {1, 2, 44100, 16}, 50001, 3},
                                         SourceCase{"Pcm8Mono11k", {1, 1, 11025, 8}, 11025, 0},
                                         SourceCase{"Pcm8Mono11kOddLength", {1, 1, 11025, 8}, 12345, 0},
                                         SourceCase{"Pcm24Stereo96k", {1, 2, 96000, 24}, 96000, 0},
                                         SourceCase{"Pcm24Stereo96kOddLength", {1, 2, 96000, 24}, 77777, 5},
                                         SourceCase{"Float32Stereo44k", {3, 2, 44100, 32}, 40000, 0},
                                         SourceCase{"Float32Stereo48kOddLength", {3, 2, 48000, 32}, 48001, 0},
                                         SourceCase{"Pcm16Stereo48kFourSeconds", {1, 2, 48000, 16}, 192000, 0},
                                         SourceCase{"Pcm16Mono8kUpsampled", {1, 1, 8000, 16}, 8001, 0},
                                         SourceCase{"Extensible6Channels", {0xFFFE, 6, 44100, 16}, 44100, 0},
                                         SourceCase{"Extensible6ChannelsOddLength", {0xFFFE, 6, 44100, 16}, 30011, 7}),
                         [](const testing::TestParamInfo<SourceCase>& Info) { return Info.param.Name; });

TEST(CompressToMp3, OneStepWritesExactlyWhatTheEncoderMakesOfTheSamples) {
  TempDir dir;
  const PcmLayout layout{1, 2, 44100, 16};
  const std::int64_t frames = 123457;
  const Bytes audio = Tone(layout, frames);
  WriteFileBytes(dir / "source.wav", WaveFile(layout, audio));
  ASSERT_TRUE(Compress((dir / "source.wav").string(), (dir / "out.wav").string()));

  const Bytes direct = EncodeWithLame(reinterpret_cast<const std::int16_t*>(audio.data()), frames, 2, 44100, 128);
  const Bytes written = AudioOf(ReadFileBytes(dir / "out.wav"));
  ASSERT_EQ(written.size(), direct.size());
  EXPECT_TRUE(written == direct);
}

TEST(WaveStreamFactory, ChainsTheLinksOfThePath) {
  TempDir dir;
  const PcmLayout layout{1, 2, 44100, 16};
  WriteFileBytes(dir / "source.wav", WaveFile(layout, Tone(layout, 1000)));
  WaveChainFactory factory;

  // No target: the file stream itself, reporting the data size.
  auto reader = factory.OpenRead((dir / "source.wav").string());
  ASSERT_TRUE(dynamic_cast<WaveFileStream*>(reader.get()));
  EXPECT_EQ(reader->GetSize(), 4000);
  auto* source = dynamic_cast<WaveStreamFormat*>(reader->GetFormat());
  ASSERT_TRUE(source);

  // A target the source already matches: the same.
  factory.TargetFormat().SetChannels(2);
  EXPECT_TRUE(dynamic_cast<WaveFileStream*>(factory.OpenRead((dir / "source.wav").string()).get()));
  auto copy = factory.CreateWrite((dir / "copy.wav").string(), *source);
  ASSERT_TRUE(dynamic_cast<WaveFileStream*>(copy.get()));
  EXPECT_TRUE(Chains::Finish(std::move(copy)));

  // One step to MPEG Layer-3: the file in the codec's format under one
  // writing link that takes the source format.
  factory.Reset();
  factory.TargetFormat().Assign(Mp3Target().get());
  auto writer = factory.CreateWrite((dir / "out.wav").string(), *source);
  factory.Reset();  // leaves the chain alone
  auto* chain = dynamic_cast<StreamChain*>(writer.get());
  ASSERT_TRUE(chain);
  ASSERT_EQ(chain->LinkCount(), 2u);
  auto* link = dynamic_cast<ConversionStream*>(&chain->Link(1));
  ASSERT_TRUE(link);
  EXPECT_TRUE(link->IsWriting());
  auto* top = dynamic_cast<WaveStreamFormat*>(writer->GetFormat());
  ASSERT_TRUE(top);
  EXPECT_TRUE(top->Format().Matches(source->Format()));
  auto* bottom = dynamic_cast<WaveStreamFormat*>(chain->Link(0).GetFormat());
  ASSERT_TRUE(bottom);
  EXPECT_EQ(bottom->Format().FormatTag(), 85);
  EXPECT_EQ(bottom->Fact().SampleLength(), 1000u);
  EXPECT_EQ(writer->GetSize(), -1);
  EXPECT_TRUE(Chains::Finish(std::move(writer)));
}

TEST(WaveStreamFactory, RefusesWhatItCannotBuild) {
  TempDir dir;
  const PcmLayout layout{1, 2, 96000, 16};
  WriteFileBytes(dir / "source.wav", WaveFile(layout, Tone(layout, 1000)));
  WaveChainFactory factory;
  std::string why;
  EXPECT_FALSE(factory.OpenRead((dir / "missing.wav").string(), &why));
  EXPECT_NE(why.find("missing.wav"), std::string::npos);
  EXPECT_FALSE(Chains::FileFormat((dir / "missing.wav").string()));
  auto format = Chains::FileFormat((dir / "source.wav").string());
  ASSERT_TRUE(format);

  // No codec makes MPEG Layer-3 at 96 kHz: no chain, and no file.
  factory.TargetFormat().Assign(Mp3Target(2, 96000).get());
  EXPECT_FALSE(factory.OpenRead((dir / "source.wav").string(), &why));
  EXPECT_NE(why.find("source.wav"), std::string::npos);
  EXPECT_FALSE(factory.CreateWrite((dir / "out.wav").string(), *format, &why));
  EXPECT_FALSE(std::filesystem::exists(dir / "out.wav"));
  EXPECT_FALSE(Chains::Finish(nullptr));
}

TEST(WaveStreamFactory, ReadChainWithAPcmTargetDecodesMp3) {
  TempDir dir;
  const PcmLayout layout{1, 2, 44100, 16};
  WriteFileBytes(dir / "source.wav", WaveFile(layout, Tone(layout, 30000)));
  ASSERT_TRUE(Compress((dir / "source.wav").string(), (dir / "mp3.wav").string(), {true}));

  WaveChainFactory factory;
  factory.TargetFormat().SetFormatTag(1);
  factory.TargetFormat().SetBitsPerSample(16);
  auto reader = factory.OpenRead((dir / "mp3.wav").string());
  ASSERT_TRUE(reader);
  auto* format = dynamic_cast<WaveStreamFormat*>(reader->GetFormat());
  ASSERT_TRUE(format);
  EXPECT_EQ(format->Format().FormatTag(), 1);
  EXPECT_EQ(format->Format().SamplesPerSec(), 44100u);
  Bytes pcm;
  Bytes block(8000);
  for (std::int64_t n; (n = reader->Read(MakeBlock(block.data(), 8000))) > 0;)
    pcm.insert(pcm.end(), block.begin(), block.begin() + n);
  const DecodedMp3 oracle = DecodeMp3(AudioOf(ReadFileBytes(dir / "mp3.wav")));
  ASSERT_EQ(pcm.size(), oracle.Samples.size() * 2);
  EXPECT_EQ(std::memcmp(pcm.data(), oracle.Samples.data(), pcm.size()), 0);
}

TEST(WaveStreamFactory, FinishTellsWhenTheFileCouldNotBeCompleted) {
  TempDir dir;
  const PcmLayout layout{1, 2, 44100, 16};
  WriteFileBytes(dir / "source.wav", WaveFile(layout, Tone(layout, 100000)));
  ASSERT_TRUE(Compress((dir / "source.wav").string(), (dir / "whole.wav").string(), {true}));
  const auto size = static_cast<rlim_t>(std::filesystem::file_size(dir / "whole.wav"));

  // The file may not grow to its full size: the last push, or the last
  // bytes of the file, fail. The chain must never look complete.
  for (rlim_t limit : {size - 1, size - 300, size / 2}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit cap{limit, limit};
      setrlimit(RLIMIT_FSIZE, &cap);
      bool complete = false;
      try {
        complete = Compress((dir / "source.wav").string(), (dir / "cut.wav").string(), {true});
      } catch (...) {
      }
      _exit(complete ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "reported complete with a file cut at " << limit << " bytes";
  }
}
