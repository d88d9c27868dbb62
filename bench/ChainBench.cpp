// SPDX-License-Identifier: GPL-3.0-or-later
// Compresses a generated ten-minute 44.1 kHz stereo WAVE file into an MPEG
// Layer-3 WAVE file through the factory's chains, file to file, as the batch
// does (8000-byte blocks from the read chain into the write chain), and
// encodes the same samples with libmp3lame called straight from memory.
// Prints the ratio of the times and checks that both made the same MP3.
//
// bench_chains [--best] [--minutes N] [--repeat N] [--dir FOLDER]
//   --best: non-real-time links (LAME quality 2) instead of the quick ones (5)

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "BenchAudio.h"
#include "BenchWave.h"
#include "Stopwatch.h"
#include "convert/Chains.h"
#include "convert/WaveChainFactory.h"
#include "wave/WaveFormat.h"
#include "wave/WaveStreamFormat.h"

using namespace ondrix::convert;
using namespace ondrix::stream;
using namespace ondrix::wave;

namespace {

constexpr std::uint32_t kRate = kBenchRate;
constexpr int kChannels = kBenchChannels;

// The batch's road: a read chain with no target, a write chain with the
// MPEG Layer-3 target of the defaults, 8000-byte blocks, then the finish.
// The time taken, or none when the chains failed.
std::optional<Times> ThroughChains(const std::string& Source, const std::string& Dest, bool Best) {
  const Stopwatch watch;
  WaveChainFactory factory;
  std::string why;
  auto reader = factory.OpenRead(Source, &why);
  if (!reader) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return std::nullopt;
  }
  factory.Reset();
  factory.TargetFormat().SetFormatTag(85);
  factory.TargetFormat().SetChannels(kChannels);
  factory.TargetFormat().SetSamplesPerSec(kRate);
  factory.TargetFormat().SetBitsPerSample(0);
  factory.RealTime = !Best;
  auto writer = factory.CreateWrite(Dest, *static_cast<WaveStreamFormat*>(reader->GetFormat()), &why);
  if (!writer) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return std::nullopt;
  }
  std::vector<std::uint8_t> block(8000);
  for (;;) {
    const std::int64_t n = reader->Read(MakeBlock(block.data(), 8000));
    if (n < 0 || (n > 0 && writer->Write(MakeBlock(block.data(), n)) != n)) {
      std::fprintf(stderr, "the chains failed\n");
      return std::nullopt;
    }
    if (n == 0) break;
  }
  reader.reset();
  if (!Chains::Finish(std::move(writer))) {
    std::fprintf(stderr, "the MP3 file was not completed\n");
    return std::nullopt;
  }
  return watch.Elapsed();
}

// libmp3lame with the settings of the MPEG Layer-3 codec, in one call.
Times Straight(const std::vector<std::int16_t>& Pcm, bool Best, std::vector<std::uint8_t>& Mp3) {
  const Stopwatch watch;
  lame_t lame = OpenLameLikeTheCodec(Best);
  const std::size_t frames = Pcm.size() / kChannels;
  Mp3.assign(frames * 5 / 4 + 7200, 0);
  int made =
      lame_encode_buffer_interleaved(lame, const_cast<short*>(Pcm.data()), int(frames), Mp3.data(), int(Mp3.size()));
  std::size_t used = std::size_t(std::max(made, 0));
  made = lame_encode_flush(lame, Mp3.data() + used, int(Mp3.size() - used));
  used += std::size_t(std::max(made, 0));
  Mp3.resize(used);
  lame_close(lame);
  return watch.Elapsed();
}

// The audio of an MPEG Layer-3 WAVE file written by the chains (from byte 72).
std::vector<std::uint8_t> AudioOf(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < 72) return {};
  const std::uint32_t size = file[68] | file[69] << 8 | file[70] << 16 | std::uint32_t(file[71]) << 24;
  return std::vector<std::uint8_t>(file.begin() + 72,
                                   file.begin() + 72 + std::min<std::size_t>(size, file.size() - 72));
}

}  // namespace

int main(int argc, char** argv) {
  bool best = false;
  double minutes = 10;
  int repeat = 3;
  std::string dir = std::filesystem::temp_directory_path().string();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--best")
      best = true;
    else if (a == "--minutes" && i + 1 < argc)
      minutes = std::stod(argv[++i]);
    else if (a == "--repeat" && i + 1 < argc)
      repeat = std::max(1, std::stoi(argv[++i]));
    else if (a == "--dir" && i + 1 < argc)
      dir = argv[++i];
    else {
      std::fprintf(stderr, "usage: %s [--best] [--minutes N] [--repeat N] [--dir FOLDER]\n", argv[0]);
      return 2;
    }
  }
  const std::string stem = dir + "/ondrix-bench-chains-" + std::to_string(getpid());
  const std::string source = stem + ".wav";
  const std::string dest = stem + "!.wav";
  const std::vector<std::int16_t> pcm = GenerateMusic(std::size_t(minutes * 60 * kRate));
  if (!WriteWave(source, pcm)) {
    std::fprintf(stderr, "cannot write %s\n", source.c_str());
    return 1;
  }

  // Alternate the runs so that a busy machine hurts both alike; keep the best.
  Times chains, lame;
  bool same = true;
  std::vector<std::uint8_t> mp3;
  for (int r = 0; r < repeat && same; ++r) {
    const std::optional<Times> c = ThroughChains(source, dest, best);
    lame.KeepBest(Straight(pcm, best, mp3));
    same = c && AudioOf(dest) == mp3;
    if (c) chains.KeepBest(*c);
  }
  std::filesystem::remove(source);
  std::filesystem::remove(dest);
  if (!same) {
    std::fprintf(stderr, "the chains did not make the encoder's MP3\n");
    return 1;
  }
  std::printf("%.1f min of 44.1 kHz stereo, 128 kbit/s CBR, LAME quality %d, best of %d\n", minutes, best ? 2 : 5,
              repeat);
  std::printf("                                   wall       cpu\n");
  std::printf("  chains, file to file          %7.3f s %7.3f s  (%.1fx real time)\n", chains.Wall, chains.Cpu,
              minutes * 60 / chains.Wall);
  std::printf("  libmp3lame, in memory         %7.3f s %7.3f s\n", lame.Wall, lame.Cpu);
  std::printf("  ratio chains / libmp3lame     %7.3f   %7.3f\n", chains.Wall / lame.Wall, chains.Cpu / lame.Cpu);
  std::printf("  outputs identical: yes\n");
  return 0;
}
