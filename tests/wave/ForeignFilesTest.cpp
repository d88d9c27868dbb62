// SPDX-License-Identifier: GPL-3.0-or-later
// WAVE files written by other programs (made here by ffmpeg and sox when they
// are installed): the format, the sample length and every data byte must
// agree with what those programs extract from the same file.
#include <gtest/gtest.h>

#include <cstdlib>

#include "WaveTestSupport.h"
#include "wave/WaveFileStream.h"

using namespace ondrix::stream;
using namespace ondrix::wave;

namespace {

// Asks the shell to look the tool up; an exit status of 0 means it was found.
bool Installed(const std::string& Tool) {
  return std::system(("command -v " + Tool + " >/dev/null 2>&1").c_str()) == 0;
}

bool RunQuietly(const std::string& Command) { return std::system((Command + " >/dev/null 2>&1").c_str()) == 0; }

struct Foreign {
  const char* Name;
  const char* Tool;
  std::string Make;     // writes the file named {out}
  std::string Extract;  // writes the raw audio of {in} to {raw}
  std::uint16_t Tag, Channels;
  std::uint32_t Rate;
  std::uint16_t Bits;
  // Two bytes more than the matching Windows structure: 20 against 18 for a plain format, 42
  // against 40 for an extensible one, 32 against 30 for MPEG Layer-3.
  std::int32_t RecordSize;
  std::uint32_t MinSamples, MaxSamples;  // the sample length the stream reports
};

// Replaces every occurrence, searching from the start each time. Value must therefore not contain
// Key, or the loop would never end.
std::string Fill(std::string Text, const std::string& Key, const std::string& Value) {
  for (std::size_t At; (At = Text.find(Key)) != std::string::npos;) Text.replace(At, Key.size(), Value);
  return Text;
}

// Stops right after "r=" so that each case can append its own rate and options.
const std::string Tone = "ffmpeg -v error -y -f lavfi -i sine=f=440:d=0.5:r=";
// Copies the audio without encoding it again, so the raw file holds the very bytes stored in the
// WAVE file.
const std::string FfCopy = "ffmpeg -v error -y -i {in} -c:a copy ";

// Every tone lasts half a second, which gives the sample lengths: 22050 at 44100 Hz, 24000 at
// 48000 Hz and 11025 at 22050 Hz. MPEG Layer-3 stores whole frames of 1152 samples, so that case
// allows up to two frames more, 24354 in all. The 8-bit mono case yields 11025 data bytes, an odd
// number, so its chunk is followed by a pad byte that must not show up as audio.
std::vector<Foreign> Cases() {
  return {
      {"16-bit stereo with a LIST chunk", "ffmpeg", Tone + "44100 -ac 2 {out}", FfCopy + "-f s16le {raw}", 1, 2, 44100,
       16, 20, 22050, 22050},
      {"JUNK before fmt", "ffmpeg", Tone + "44100 -ac 2 -rf64 auto {out}", FfCopy + "-f s16le {raw}", 1, 2, 44100, 16,
       20, 22050, 22050},
      {"extensible 24-bit 6 channels", "ffmpeg", Tone + "48000 -ac 6 -c:a pcm_s24le {out}", FfCopy + "-f s24le {raw}",
       0xFFFE, 6, 48000, 24, 42, 24000, 24000},
      {"extensible float with a fact", "ffmpeg", Tone + "48000 -ac 2 -c:a pcm_f32le {out}", FfCopy + "-f f32le {raw}",
       0xFFFE, 2, 48000, 32, 42, 24000, 24000},
      {"MPEG Layer-3 inside WAVE", "ffmpeg", Tone + "44100 -ac 2 -c:a libmp3lame -b:a 128k -f wav {out}",
       FfCopy + "-f mp3 -write_xing 0 -id3v2_version 0 {raw}", 0x55, 2, 44100, 0, 32, 22050, 22050 + 2 * 1152},
      {"sox 24-bit extensible", "sox", "sox -n -r 44100 -c 2 -b 24 {out} synth 0.5 sine 440", "sox {in} -t raw {raw}",
       0xFFFE, 2, 44100, 24, 42, 22050, 22050},
      {"sox float, 18-byte fmt and a fact", "sox",
       "sox -n -r 44100 -c 2 -e floating-point -b 32 {out} synth 0.5 sine 440", "sox {in} -t raw {raw}", 3, 2, 44100,
       32, 20, 22050, 22050},
      {"sox 8-bit mono, odd data", "sox", "sox -n -r 22050 -c 1 -b 8 {out} synth 0.5 sine 440", "sox {in} -t raw {raw}",
       1, 1, 22050, 8, 20, 11025, 11025},
  };
}

TEST(ForeignFiles, ReadAsTheirWritersReadThem) {
  TempFolder Folder;
  int Tried = 0;
  for (const auto& C : Cases()) {
    // With only one of the tools present, its cases still run; the test is skipped only when no
    // case could be tried.
    if (!Installed(C.Tool)) continue;
    const std::string In = Folder / "in.wav", Raw = Folder / "in.raw";
    ASSERT_TRUE(RunQuietly(Fill(C.Make, "{out}", In))) << C.Name;
    // The inner Fill sets the input name, the outer one the output. Both files are reused by each
    // case, hence the -y in the ffmpeg commands.
    ASSERT_TRUE(RunQuietly(Fill(Fill(C.Extract, "{in}", In), "{raw}", Raw))) << C.Name;
    ++Tried;
    std::string Why;
    auto stream = WaveFileStream::OpenRead(In, &Why);
    ASSERT_TRUE(stream) << C.Name << ": " << Why;
    WaveFormat& Format = stream->GetFormat()->Format();
    EXPECT_EQ(Format.FormatTag(), C.Tag) << C.Name;
    EXPECT_EQ(Format.Channels(), C.Channels) << C.Name;
    EXPECT_EQ(Format.SamplesPerSec(), C.Rate) << C.Name;
    EXPECT_EQ(Format.BitsPerSample(), C.Bits) << C.Name;
    EXPECT_EQ(Format.Size(), C.RecordSize) << C.Name;
    const std::uint32_t Samples = stream->GetFormat()->Fact().SampleLength();
    EXPECT_GE(Samples, C.MinSamples) << C.Name;
    EXPECT_LE(Samples, C.MaxSamples) << C.Name;
    const Bytes Expected = ReadFile(Raw);
    // Without this check, an extraction that produced nothing would agree with a stream that read
    // nothing.
    ASSERT_FALSE(Expected.empty()) << C.Name;
    EXPECT_EQ(stream->GetSize(), static_cast<std::int64_t>(Expected.size())) << C.Name;
    EXPECT_TRUE(ReadAll(*stream) == Expected) << C.Name;
    EXPECT_FALSE(stream->IsDataShort()) << C.Name;

    // The stream-backed path reads the same.
    MemoryDSStream Store(ReadFile(In));
    // Store is declared first and so outlives the wave stream reading from it.
    auto FromMemory = WaveFileStream::OpenReadStream(Store, &Why);
    ASSERT_TRUE(FromMemory) << C.Name << ": " << Why;
    EXPECT_TRUE(ReadAll(*FromMemory) == Expected) << C.Name;
  }
  if (Tried == 0) GTEST_SKIP() << "neither ffmpeg nor sox is installed";
}

TEST(ForeignFiles, WhatOndrixWritesOthersRead) {
  if (!Installed("sox")) GTEST_SKIP() << "sox is not installed";
  TempFolder Folder;
  auto Format = WaveFormat::CreateDefault();
  Format->SetFormatTag(WAVE_FORMAT_PCM);
  Format->SetChannels(2);
  Format->SetSamplesPerSec(32000);
  Format->SetBitsPerSample(16);
  // A frame is 4 bytes, two channels of 16 bits. The sum is 12800 + 12 = 12812 bytes, or 3203
  // frames: a tenth of a second and three frames more.
  const Bytes Audio = Pattern(32000 * 4 / 10 + 4 * 3);  // whole frames
  {
    auto stream = WaveFileStream::OpenWrite(Folder / "out.wav", *Format);
    ASSERT_TRUE(stream);
    ASSERT_EQ(stream->Write(MakeBlock(Audio.data(), static_cast<std::int64_t>(Audio.size()))),
              static_cast<std::int64_t>(Audio.size()));
    // Finish and the end of the block both come before sox runs, so it finds a completed file.
    ASSERT_TRUE(stream->Finish());
  }
  // The slash binds tighter than the plus, so each path is joined before the command is put
  // together.
  ASSERT_TRUE(RunQuietly("sox " + Folder / "out.wav" + " -t raw " + Folder / "out.raw"));
  EXPECT_TRUE(ReadFile(Folder / "out.raw") == Audio);
}

}  // namespace
