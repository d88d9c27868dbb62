// SPDX-License-Identifier: GPL-3.0-or-later
// What is checked before a source goes: outputs made by the real program,
// then damaged as a disk, a crash or a hand could damage them.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "BatchFiles.h"
#include "RunOndrix.h"
#include "app/core/OutputVerifier.h"
#include "codecs/Mp3InfoFrame.h"

using namespace ondrix::app;
using namespace ondrix::codecs;

namespace fs = std::filesystem;

namespace {

void WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::size_t Find(const std::vector<std::uint8_t>& bytes, const char* id) {
  for (std::size_t at = 12; at + 4 <= bytes.size(); ++at) {
    if (std::memcmp(bytes.data() + at, id, 4) == 0) return at;
  }
  return bytes.size();
}

std::uint32_t Fact(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t fact;
  std::memcpy(&fact, bytes.data() + Find(bytes, "fact") + 8, 4);
  return fact;
}

void SetFact(std::vector<std::uint8_t>& bytes, std::uint32_t fact) {
  std::memcpy(bytes.data() + Find(bytes, "fact") + 8, &fact, 4);
}

struct DamageCase {
  const char* Name;
  std::function<void(std::vector<std::uint8_t>&)> Apply;
  bool Passes;
};

// Two seconds of CD stereo, compressed into a WAVE file and a raw copy.
struct Outputs {
  Outputs() {
    Tone(work, "a.wav", 2.0);
    const ProgramRun run = RunOndrix(work.Path(), {"a.wav", "/outputboth"});
    EXPECT_EQ(run.status, 0) << run.err;
    wave = FileBytes(work / "a!.wav");
    raw = FileBytes(work / "a!!s.mp3");
  }
  TempFolder work;
  std::vector<std::uint8_t> wave, raw;
};

TEST(OutputVerifier, AnMp3WaveFileDecodesWholeOrIsRefused) {
  Outputs made;
  const std::vector<DamageCase> damages = {
      {"intact", [](std::vector<std::uint8_t>&) {}, true},
      {"cut in the middle of its data", [](std::vector<std::uint8_t>& b) { b.resize(b.size() / 2); }, false},
      {"a run of its frames zeroed",
       [](std::vector<std::uint8_t>& b) { std::fill(b.begin() + b.size() / 2, b.begin() + b.size() / 2 + 3000, 0); },
       false},
      {"a fact of more samples than it holds", [](std::vector<std::uint8_t>& b) { SetFact(b, Fact(b) + 5000); }, false},
      {"a fact of fewer samples than it holds", [](std::vector<std::uint8_t>& b) { SetFact(b, Fact(b) - 5000); },
       false},
      {"a fact of 0xFFFFFFFF", [](std::vector<std::uint8_t>& b) { SetFact(b, 0xFFFFFFFF); }, false},
      {"a rate other than its data's", [](std::vector<std::uint8_t>& b) { b[Find(b, "fmt ") + 8 + 4] ^= 0x01; }, false},
  };
  for (const DamageCase& damage : damages) {
    SCOPED_TRACE(damage.Name);
    std::vector<std::uint8_t> bytes = made.wave;
    damage.Apply(bytes);
    WriteBytes(made.work / "damaged.wav", bytes);
    Mp3Audio declared;
    std::string why;
    EXPECT_EQ(VerifyMp3WaveFile(made.work / "damaged.wav", &declared, &why), damage.Passes) << why;
    if (!damage.Passes) {
      EXPECT_FALSE(why.empty());
    }
  }
}

TEST(OutputVerifier, ARawMp3DecodesWholeToWhatItsWaveFileDeclares) {
  Outputs made;
  Mp3Audio declared;
  std::string why;
  ASSERT_TRUE(VerifyMp3WaveFile(made.work / "a!.wav", &declared, &why)) << why;
  EXPECT_EQ(declared.Rate, 44100);
  EXPECT_EQ(declared.Channels, 2);
  EXPECT_EQ(declared.Samples, 2 * 44100);
  std::vector<DamageCase> damages = {
      {"intact", [](std::vector<std::uint8_t>&) {}, true},
      {"cut short", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 2000); }, false},
      {"a run of frames zeroed", [](std::vector<std::uint8_t>& b) { std::fill(b.begin() + 1000, b.begin() + 4000, 0); },
       false},
      {"empty", [](std::vector<std::uint8_t>& b) { b.clear(); }, false},
  };
  // The header frame of a tone without tags follows the tag that records its
  // source: its LAME extension follows the side information and the "Info" block.
  const std::size_t tag = Id3Length(made.raw);
  const std::size_t kLame = tag + 4 + 32 + 120;
  const auto fixCrc = [&](std::vector<std::uint8_t>& b) {
    const std::uint16_t crc = crc16(b.data() + tag, kLame - tag + 34);
    b[kLame + 34] = std::uint8_t(crc >> 8);
    b[kLame + 35] = std::uint8_t(crc);
  };
  damages.push_back({"a header frame whose padding gives another length",
                     [&](std::vector<std::uint8_t>& b) {
                       b[kLame + 23] = std::uint8_t(b[kLame + 23] + 100);
                       fixCrc(b);
                     },
                     false});
  for (const DamageCase& damage : damages) {
    SCOPED_TRACE(damage.Name);
    std::vector<std::uint8_t> bytes = made.raw;
    damage.Apply(bytes);
    WriteBytes(made.work / "damaged.mp3", bytes);
    EXPECT_EQ(VerifyRawMp3File(made.work / "damaged.mp3", declared, &why), damage.Passes) << why;
    // Compared with the WAVE file it was made from, the same damage is found.
    EXPECT_EQ(VerifyRawMp3CopyOf(made.work / "damaged.mp3", made.work / "a!.wav", &why), damage.Passes) << why;
  }
  // One byte of one frame changed still decodes, but is not the WAVE file's frame.
  std::vector<std::uint8_t> flipped = made.raw;
  flipped[flipped.size() - 500] ^= 0x10;
  WriteBytes(made.work / "damaged.mp3", flipped);
  EXPECT_FALSE(VerifyRawMp3CopyOf(made.work / "damaged.mp3", made.work / "a!.wav", &why));
  EXPECT_NE(why.find("differs"), std::string::npos) << why;
  // A header frame whose own CRC fails is not taken on trust.
  std::vector<std::uint8_t> header = made.raw;
  header[kLame + 12] ^= 0x01;
  WriteBytes(made.work / "damaged.mp3", header);
  EXPECT_FALSE(VerifyRawMp3CopyOf(made.work / "damaged.mp3", made.work / "a!.wav", &why));
  EXPECT_NE(why.find("header frame"), std::string::npos) << why;
  // Another source's audio is not this one's.
  Mp3Audio mono = declared;
  mono.Channels = 1;
  EXPECT_FALSE(VerifyRawMp3File(made.work / "a!!s.mp3", mono, &why));
}

// Writes wave into name as the encoder does: the header with the data's size
// and the fact still 0, the audio in pieces, then the chunks after the audio
// and the final sizes.
void WriteAsTheEncoder(const std::string& name, std::vector<std::uint8_t> wave, std::size_t dataOffset,
                       std::size_t dataEnd) {
  std::ofstream file(name, std::ios::binary);
  std::vector<std::uint8_t> header(wave.begin(), wave.begin() + static_cast<std::ptrdiff_t>(dataOffset));
  std::fill(header.begin() + static_cast<std::ptrdiff_t>(dataOffset) - 4, header.end(), 0);
  SetFact(header, 0);
  file.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size())).flush();
  for (std::size_t at = dataOffset; at < dataEnd; at += 2048) {
    const std::size_t piece = std::min<std::size_t>(2048, dataEnd - at);
    file.write(reinterpret_cast<const char*>(wave.data() + at), static_cast<std::streamsize>(piece)).flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  file.write(reinterpret_cast<const char*>(wave.data() + dataEnd), static_cast<std::streamsize>(wave.size() - dataEnd))
      .flush();
  std::this_thread::sleep_for(std::chrono::milliseconds(120));  // the follower sees the chunks after the audio
  file.seekp(0);
  file.write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(dataOffset)).flush();
}

// The WAVE file decoded as the encoder writes it passes or fails as the
// whole file decoded after it does; what the writer adds after the audio when
// it closes (here a "LIST" chunk) is never taken for audio.
TEST(OutputVerifier, AWaveFileDecodedAsItIsWrittenIsCheckedWhole) {
  Outputs made;
  std::vector<std::uint8_t> wave = made.wave;
  const std::size_t dataOffset = Find(wave, "data") + 8;
  std::uint32_t dataSize;
  std::memcpy(&dataSize, wave.data() + dataOffset - 4, 4);
  const std::size_t dataEnd = dataOffset + dataSize;
  // The chunk that records the source is replaced by one of the test's own.
  const std::string list("LIST\x12\0\0\0INFOINAM\x06\0\0\0title\0", 26);
  wave.resize(dataEnd + (dataSize & 1));
  wave.insert(wave.end(), list.begin(), list.end());
  const std::uint32_t riffSize = static_cast<std::uint32_t>(wave.size() - 8);
  std::memcpy(wave.data() + 4, &riffSize, 4);
  const std::int64_t after = 1 + 26;

  struct Case {
    const char* Name;
    std::function<void(std::vector<std::uint8_t>&)> Damage;
    std::int64_t MostBytesAfterData;
    bool Passes;
  };
  const std::vector<Case> cases = {
      {"intact", [](std::vector<std::uint8_t>&) {}, after, true},
      {"a run of its frames zeroed",
       [&](std::vector<std::uint8_t>& b) { std::fill_n(b.begin() + dataOffset + 6000, 3000, 0); }, after, false},
      {"a fact of fewer samples than it holds", [](std::vector<std::uint8_t>& b) { SetFact(b, Fact(b) - 5000); }, after,
       false},
      {"its LIST chunk read as audio", [](std::vector<std::uint8_t>&) {}, 0, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Name);
    std::vector<std::uint8_t> bytes = wave;
    test.Damage(bytes);
    const std::string name = made.work / "growing.wav";
    WriteBytes(name, {});
    GrowingWaveCheck check(name, {static_cast<std::int64_t>(dataOffset), test.MostBytesAfterData, 44100});
    WriteAsTheEncoder(name, bytes, dataOffset, dataEnd);
    Mp3Audio declared;
    std::string why;
    EXPECT_EQ(check.Finish(&declared, &why), test.Passes) << why;
    if (test.Passes) {
      EXPECT_EQ(declared.Samples, 2 * 44100);
      EXPECT_EQ(declared.Channels, 2);
    } else {
      EXPECT_FALSE(why.empty());
    }
  }
}

// --trash and /trash move each compressed source to the desktop's trash.
TEST(TerminalTrash, SourcesGoToTheTrashOnceTheirOutputsAreWhole) {
  for (const char* option : {"--trash", "/TRASH"}) {
    SCOPED_TRACE(option);
    TempFolder work;
    Tone(work, "a.wav", 0.5);
    const std::vector<std::uint8_t> source = FileBytes(work / "a.wav");
    const ProgramRun run =
        RunOndrix(work.Path(), {"a.wav", option, "/outputmp3"}, "", "", "XDG_DATA_HOME=" + ShellQuote(work / "data"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(work / "a.wav"));
    EXPECT_EQ(FileBytes(work / "data/Trash/files/a.wav"), source);
    EXPECT_TRUE(fs::exists(work / "data/Trash/info/a.wav.trashinfo"));
    ExpectTone(FileBytes(work / "a!!s.mp3"), 0.5, 44100, 2);
  }
}

}  // namespace

namespace {

// The checks before a source goes pass for a whole output at every rate of
// the table, mono and stereo, MPEG-1 and MPEG-2 alike.
TEST(TerminalDelete, WholeOutputsAtEveryRatePassTheChecks) {
  const std::vector<std::vector<std::string>> optionSets = {
      {"/freq=0"},          {"/freq=2"},          {"/freq=3", "/mono"}, {"/freq=4", "/mono"},
      {"/freq=5", "/mono"}, {"/freq=6", "/mono"}, {"/freq=8", "/mono"}};
  for (const std::vector<std::string>& options : optionSets) {
    SCOPED_TRACE(options.front());
    TempFolder work;
    Tone(work, "a.wav", 1.0);
    std::vector<std::string> args = {"a.wav", "/delete", "/outputboth"};
    args.insert(args.end(), options.begin(), options.end());
    const ProgramRun run = RunOndrix(work.Path(), args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(work / "a.wav"));
  }
}

}  // namespace
