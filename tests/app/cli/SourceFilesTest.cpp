// SPDX-License-Identifier: GPL-3.0-or-later
// Sources that a careless writer left odd, through the real ondrix program
// with /delete: each is compressed whole with a warning that names it, its
// output's fact counts what was encoded, and the source stays.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "../core/TempFolder.h"
#include "Interrupted.h"
#include "Mp3Check.h"
#include "RunOndrix.h"
#include "app/cli/DemoAudio.h"

using namespace ondrix::cli;

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

Bytes chunk(const char* id, const Bytes& data, std::int64_t declared = -1) {
  Bytes out(id, id + 4);
  Put32(out, static_cast<std::uint32_t>(declared >= 0 ? declared : static_cast<std::int64_t>(data.size())));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() & 1) out.push_back(0);
  return out;
}

Bytes Riff(const std::vector<Bytes>& chunks) {
  Bytes body = {'W', 'A', 'V', 'E'};
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes out = {'R', 'I', 'F', 'F'};
  Put32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes Fact(std::uint32_t samples) {
  Bytes data;
  Put32(data, samples);
  return chunk("fact", data);
}

std::uint32_t Get32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

struct OddSource {
  const char* Name;
  // Makes the file from the "fmt " chunk and the data of one second of CD audio.
  Bytes (*Make)(const Bytes& format, const Bytes& audio);
  const char* Says;
  std::uint32_t Frames;  // in the output
};

void PrintTo(const OddSource& Case, std::ostream* Out) { *Out << Case.Name; }

class OddSources : public testing::TestWithParam<OddSource> {};

TEST_P(OddSources, AreCompressedWholeAndKept) {
  const OddSource& c = GetParam();
  TempFolder work;
  std::string why;
  ASSERT_TRUE(WriteToneFile(work / "tone.wav", ToneLayout{}, 1.0, &why)) << why;
  const std::string tone = work.Read("tone.wav");
  Bytes audio;
  ASSERT_TRUE(ReadDataChunk(work / "tone.wav", audio));
  ASSERT_EQ(tone.substr(12, 4), "fmt ");
  const Bytes format(tone.begin() + 12, tone.begin() + 20 + Get32(tone, 16));  // the "fmt " chunk
  const Bytes file = c.Make(format, audio);
  fs::create_directories(work / "in");
  std::ofstream(work / "in/odd.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

  const ProgramRun run = RunOndrix(work.Path(), {"in/odd.wav", "/delete", "/outputboth"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("warning: " + work / "in/odd.wav" + ": " + c.Says), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("the source is kept"), std::string::npos) << run.err;
  EXPECT_EQ(work.Read("in/odd.wav").size(), file.size());

  // The output is complete: its fact counts the frames encoded, its data decodes to them.
  const std::string output = work.Read("in/odd!.wav");
  ASSERT_GE(output.size(), 72u);
  EXPECT_EQ(output.substr(52, 4), "fact");
  EXPECT_EQ(Get32(output, 60), c.Frames);
  Bytes data;
  ASSERT_TRUE(ReadDataChunk(work / "in/odd!.wav", data));
  EXPECT_EQ(Get32(output, 68), data.size());
  // The raw copy ends with the data chunk's bytes (after its tag and header frame).
  const std::string raw = work.Read("in/odd!!s.mp3");
  ASSERT_GE(raw.size(), data.size());
  EXPECT_EQ(raw.substr(raw.size() - data.size()), std::string(data.begin(), data.end()));
  if (c.Frames == 0) return;
  const Decoded decoded = DecodeMp3(data);
  ASSERT_TRUE(decoded.ok);
  EXPECT_GE(decoded.Frames(), c.Frames);
  EXPECT_LE(decoded.Frames(), c.Frames + 3 * 1152);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OddSources,
    testing::Values(
        OddSource{"SizeUnknown",
                  [](const Bytes& format, const Bytes& audio) {
                    return Riff({format, chunk("data", audio, 0xFFFFFFFF)});
                  },
                  "the \"data\" chunk declares 4294967295 bytes, but the file holds only 176400", 44100},
        OddSource{"SecondDataChunk",
                  [](const Bytes& format, const Bytes& audio) {
                    return Riff({format, chunk("data", audio), chunk("data", Bytes(4000, 0))});
                  },
                  "the \"data\" chunk at byte 176448 is not read (only the one at byte 40 is)", 44100},
        OddSource{"DataBeforeTheFormat",
                  [](const Bytes& format, const Bytes& audio) {
                    return Riff({chunk("data", Bytes(4000, 0)), format, chunk("data", audio)});
                  },
                  "the \"data\" chunk at byte 12 is not read", 44100},
        OddSource{"FactClaimsMore",
                  [](const Bytes& format, const Bytes& audio) {
                    return Riff({format, Fact(0xFFFFFFFF), chunk("data", audio)});
                  },
                  "the \"fact\" chunk claims 4294967295 samples where the data holds 44100; it is ignored", 44100},
        OddSource{"NoAudio",
                  [](const Bytes& format, const Bytes&) {
                    return Riff({format, chunk("data", {})});
                  },
                  "it holds no audio, so its output holds no samples", 0},
        // Two WAVE files joined end to end, as cat joins them.
        OddSource{"SecondRiffForm",
                  [](const Bytes& format, const Bytes& audio) {
                    Bytes file = Riff({format, chunk("data", audio)});
                    const Bytes second = Riff({format, chunk("data", audio)});
                    file.insert(file.end(), second.begin(), second.end());
                    return file;
                  },
                  "a second RIFF WAVE form follows the first at byte 176448; only the first is read", 44100},
        // A recorder that wrote on past the size it gave the form.
        OddSource{"AudioAfterTheForm",
                  [](const Bytes& format, const Bytes& audio) {
                    Bytes file = Riff({format, chunk("data", audio)});
                    file.insert(file.end(), audio.begin(), audio.begin() + 20000);
                    return file;
                  },
                  "the 20000 bytes after the RIFF form, from byte 176448, are not read, and may be audio", 44100}),
    [](const testing::TestParamInfo<OddSource>& Info) { return Info.param.Name; });

// A file without audio is handled the same alone and in a batch.
TEST(OddSources, AFileWithoutAudioInABatch) {
  TempFolder work;
  std::string why;
  ASSERT_TRUE(WriteToneFile(work / "a.wav", ToneLayout{}, 0.5, &why)) << why;
  ASSERT_TRUE(WriteToneFile(work / "b.wav", ToneLayout{}, 0.0, &why)) << why;
  const ProgramRun run = RunOndrix(work.Path(), {"*.wav", "/delete"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find(work / "b.wav" + ": it holds no audio"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("2 of 2 files compressed"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(work / "a.wav"));
  EXPECT_TRUE(fs::exists(work / "b.wav"));
  // Its output is an MP3 WAVE file whose fact says it holds no sample.
  const std::string output = work.Read("b!.wav");
  ASSERT_GE(output.size(), 72u);
  EXPECT_EQ(output.substr(52, 4), "fact");
  EXPECT_EQ(Get32(output, 60), 0u);
}

// What may follow a form without being audio says nothing: zeros a writer
// reserved, an ID3v2 tag and an ID3v1 tag a tagger appended, a chunk of
// metadata put after the form without growing its size. The source goes.
TEST(OddSources, ZerosOrTagsAfterTheFormAreNoAudio) {
  TempFolder work;
  std::string why;
  ASSERT_TRUE(WriteToneFile(work / "a.wav", ToneLayout{}, 0.5, &why)) << why;
  const std::string tone = work.Read("a.wav");
  Bytes id3v2 = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 20};
  id3v2.resize(30, 'x');
  Bytes id3v1 = {'T', 'A', 'G'};
  id3v1.resize(128, 'y');
  const std::vector<std::pair<const char*, Bytes>> tails = {
      {"zeros.wav", Bytes(5000, 0)},
      {"tags.wav",
       [&] {
         Bytes both = id3v2;
         both.insert(both.end(), id3v1.begin(), id3v1.end());
         return both;
       }()},
      {"chunk.wav", chunk("LIST", {'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 3, 0, 0, 0, 'a', 'b', 0})}};
  for (const auto& [name, tail] : tails) {
    std::ofstream out(work / name, std::ios::binary);
    out << tone;
    out.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
  }
  const ProgramRun run = RunOndrix(work.Path(), {"zeros.wav", "tags.wav", "chunk.wav", "/delete"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
  for (const auto& [name, tail] : tails) EXPECT_FALSE(fs::exists(work / name)) << name;
}

// A FIFO or a device named on the command line is never opened to wait on it.
TEST(OddSources, NoRegularFileIsWaitedFor) {
  TempFolder work;
  ASSERT_EQ(mkfifo((work / "pipe.wav").c_str(), 0600), 0);
  for (const std::string& source : {work / "pipe.wav", std::string("/dev/zero")}) {
    const DisturbedRun run = RunAndDisturb(work.Path(), {source, "/delete"}, "", Disturbance::Signal, 0);
    EXPECT_EQ(run.deathSignal, 0) << source;
    EXPECT_EQ(run.status, 2) << source << ": " << run.output;
  }
  EXPECT_EQ(fs::status(work / "pipe.wav").type(), fs::file_type::fifo);
}

// Sources past 4 GiB whose writer could not state the sizes, through the
// real program: sparse files of 4 GiB of silence and a last second of a
// tone. Eight channels of 32 bits at 384 kHz make 4 GiB under six minutes
// of audio, which mono at 8000 Hz encodes in seconds.
struct LongSource {
  const char* Name;
  bool Wrapped;  // the true sizes modulo 2^32, else 0xFFFFFFFF
  const char* Says;
};

void PrintTo(const LongSource& Case, std::ostream* Out) { *Out << Case.Name; }

class LongSources : public testing::TestWithParam<LongSource> {};

TEST_P(LongSources, AreReadToTheEndAndKept) {
  const LongSource& c = GetParam();
  constexpr int kChannels = 8, kRate = 384000, kFrameBytes = kChannels * 4;
  constexpr std::int64_t kFrames = ((std::int64_t{1} << 32) + 3 * kRate * kFrameBytes) / kFrameBytes;
  constexpr std::int64_t kData = kFrames * kFrameBytes;
  Bytes format;
  Put32(format, 1 | kChannels << 16);
  Put32(format, kRate);
  Put32(format, kRate * kFrameBytes);
  Put32(format, kFrameBytes | 32 << 16);
  const std::uint32_t riffSize = c.Wrapped ? static_cast<std::uint32_t>(kData + 36) : 0xFFFFFFFF;
  const std::uint32_t dataSize = c.Wrapped ? static_cast<std::uint32_t>(kData) : 0xFFFFFFFF;
  Bytes header = Riff({chunk("fmt ", format)});
  for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<std::uint8_t>(riffSize >> (8 * i));
  const Bytes dataHeader = chunk("data", {}, dataSize);
  header.insert(header.end(), dataHeader.begin(), dataHeader.end());
  // The last second: a 440 Hz tone at half scale in every channel.
  Bytes tail;
  for (int frame = 0; frame < kRate; ++frame) {
    const auto value = static_cast<std::int32_t>(0.5 * 2147483647.0 * std::sin(2 * M_PI * 440.0 * frame / kRate));
    for (int channel = 0; channel < kChannels; ++channel) Put32(tail, static_cast<std::uint32_t>(value));
  }
  TempFolder work;
  const std::string source = work / "long.wav";
  {
    std::ofstream out(source, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    out.seekp(static_cast<std::streamoff>(header.size() + kData - tail.size()));
    out.write(reinterpret_cast<const char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
  }
  ASSERT_EQ(fs::file_size(source), header.size() + kData);

  const ProgramRun run = RunOndrix(work.Path(), {source, "/delete", "/outputmp3", "/mono", "/freq=8", "/priority=5"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("warning: " + source + ": the \"data\" chunk declares " + c.Says), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("runs on to the end of the file (" + std::to_string(kData) + " bytes)"), std::string::npos)
      << run.err;
  EXPECT_EQ(fs::file_size(source), header.size() + kData);

  const std::string mp3 = work.Read("long!!s.mp3");
  Decoded decoded = DecodeMp3(Bytes(mp3.begin(), mp3.end()));
  ASSERT_TRUE(decoded.ok);
  const long long expected = kFrames * 8000 / kRate;
  EXPECT_GE(decoded.Frames(), expected);
  EXPECT_LE(decoded.Frames(), expected + 3 * 1152);
  // The tone is at the end, where it was: silence before its second, the tone in it.
  const auto part = [&](double from, double to) {
    Decoded piece = decoded;
    piece.samples.assign(decoded.samples.begin() + static_cast<long long>(from * 8000),
                         decoded.samples.begin() + static_cast<long long>(to * 8000));
    return piece;
  };
  const double seconds = static_cast<double>(expected) / 8000;
  EXPECT_LT(Rms(part(seconds - 2.5, seconds - 1.5), 0), 0.001);
  const Decoded tone = part(seconds - 0.8, seconds - 0.2);
  EXPECT_GT(Rms(tone, 0), 0.2);
  EXPECT_NEAR(CrossingsPerSecond(tone, 0), 880, 20);
}

INSTANTIATE_TEST_SUITE_P(Files, LongSources,
                         testing::Values(LongSource{"SizeUnknown", false, "4294967295 bytes"},
                                         LongSource{"SizeWrapped", true, "36864000 bytes, but its audio runs on"}),
                         [](const testing::TestParamInfo<LongSource>& Info) { return Info.param.Name; });

// "Save anyway" finishes the partial output with a fact of what was written.
TEST(OddSources, SavedAnywayTheOutputSaysHowLongItIs) {
  TempFolder work;
  std::string why;
  ASSERT_TRUE(WriteToneFile(work / "long.wav", ToneLayout{}, 120.0, &why)) << why;
  // Once its gauge shows a tenth done, so that the partial output holds frames.
  const InterruptedRun run = RunAndInterrupt(work.Path(), {"long.wav"}, "[1/1] long.wav [#", "y", true);
  EXPECT_EQ(run.status, 130) << run.output;
  const std::string output = work.Read("long!.wav");
  ASSERT_GE(output.size(), 72u) << run.output;
  Bytes data;
  ASSERT_TRUE(ReadDataChunk(work / "long!.wav", data));
  const Decoded decoded = DecodeMp3(data);
  ASSERT_TRUE(decoded.ok);
  const std::uint32_t fact = Get32(output, 60);
  EXPECT_LT(fact, 120u * 44100);
  EXPECT_GE(decoded.Frames(), fact);
  EXPECT_LE(decoded.Frames(), fact + 3 * 1152);
}

}  // namespace
