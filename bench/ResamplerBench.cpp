// SPDX-License-Identifier: GPL-3.0-or-later
// What the quick resampling recipe costs: ten minutes of 48 kHz stereo
// resampled in the batch's blocks (2000 frames) to the lower MP3 rates,
// through soxr's low recipe (the quick one before), the quick recipe and the
// slow one, beside the MPEG Layer-3 encoding of ten minutes at 44.1 kHz and
// LAME quality 5, on which a quick batch spends nearly all of its time.
//
// bench_resampler [--minutes N] [--repeat N]

#include <soxr.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchAudio.h"
#include "Stopwatch.h"
#include "codecs/Resampler.h"

using namespace ondrix::codecs;

namespace {

// Measures what three resampling recipes cost for the same float samples, with one MP3 encoding
// time as the yardstick. main converts the generated music to floats, times Encode once per round,
// then runs LowRecipe and Ours (quick and slow) for each target rate. Both report their output
// frames through Made, and main checks those counts before printing a row, so a recipe that drops
// audio cannot pass as a fast one.
constexpr std::uint32_t kSourceRate = 48000;
constexpr std::size_t kBlockFrames = 2000;

// soxr's low recipe as the quick conversions used it.
Times LowRecipe(const std::vector<float>& In, std::uint32_t OutRate, std::size_t& Made) {
  const Stopwatch watch;
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_LQ, 0);
  // One thread, so that soxr's work stays on the calling thread, whose processor time the
  // Stopwatch reads.
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  soxr_t soxr = soxr_create(kSourceRate, OutRate, kBenchChannels, nullptr, &io, &quality, &runtime);
  // 2000 * 2 * 2 + 512 = 8512 floats, or 4256 stereo frames: more than twice a block, while the
  // target rates here all give fewer frames than they take.
  std::vector<float> out(kBlockFrames * kBenchChannels * 2 + 512);
  const std::size_t frames = In.size() / kBenchChannels;
  Made = 0;
  for (std::size_t at = 0; at <= frames; at += kBlockFrames) {
    const bool last = at == frames;
    const std::size_t n = last ? 0 : std::min(kBlockFrames, frames - at);
    std::size_t used = 0, made = 0;
    // With input the body runs once. On the last pass the null input tells soxr that no more
    // comes, and the loop drains it until a call makes nothing.
    do {
      soxr_process(soxr, last ? nullptr : In.data() + (at + used) * kBenchChannels, n - used, &used, out.data(),
                   out.size() / kBenchChannels, &made);
      Made += made;
    } while (last && made > 0);
    if (last) break;
  }
  soxr_delete(soxr);
  return watch.Elapsed();
}

// Times creation, processing and flush together. The output is only counted: out is cleared before
// each call, so its size is what that call made and its storage serves again.
Times Ours(const std::vector<float>& In, std::uint32_t OutRate, bool Slow, std::size_t& Made) {
  const Stopwatch watch;
  auto resampler = Resampler::create(kSourceRate, OutRate, kBenchChannels, Slow);
  std::vector<float> out;
  const std::size_t frames = In.size() / kBenchChannels;
  Made = 0;
  for (std::size_t at = 0; at < frames; at += kBlockFrames) {
    out.clear();
    resampler->process(In.data() + at * kBenchChannels, std::min(kBlockFrames, frames - at), out);
    Made += out.size() / kBenchChannels;
  }
  out.clear();
  // Fetches the tail the resampler still holds; without it Made could fall short of the count main
  // expects.
  resampler->flush(out);
  Made += out.size() / kBenchChannels;
  return watch.Elapsed();
}

// Only the time matters here; the MP3 data is dropped. The flush writes behind the bytes already
// made, and a negative result counts as none.
Times Encode(const std::vector<std::int16_t>& Pcm) {
  const Stopwatch watch;
  lame_t lame = OpenLameLikeTheCodec(false);
  const std::size_t frames = Pcm.size() / kBenchChannels;
  std::vector<std::uint8_t> mp3(frames * 5 / 4 + 7200);
  const int made =
      lame_encode_buffer_interleaved(lame, const_cast<short*>(Pcm.data()), int(frames), mp3.data(), int(mp3.size()));
  lame_encode_flush(lame, mp3.data() + std::max(made, 0), int(mp3.size()) - std::max(made, 0));
  lame_close(lame);
  return watch.Elapsed();
}

}  // namespace

int main(int argc, char** argv) {
  double minutes = 10;
  int repeat = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--minutes" && i + 1 < argc)
      minutes = std::stod(argv[++i]);
    else if (a == "--repeat" && i + 1 < argc)
      repeat = std::max(1, std::stoi(argv[++i]));
    else {
      std::fprintf(stderr, "usage: %s [--minutes N] [--repeat N]\n", argv[0]);
      return 2;
    }
  }
  // The count is for 48 kHz, 28,800,000 frames for ten minutes, though GenerateMusic computes its
  // tones for 44.1 kHz; they merely sound higher.
  const std::vector<std::int16_t> music = GenerateMusic(std::size_t(minutes * 60 * kSourceRate));
  std::vector<float> in(music.size());
  // Dividing by 32768 maps the 16-bit range to -1.0 up to just under 1.0.
  for (std::size_t i = 0; i < music.size(); ++i) in[i] = float(music[i]) / 32768.0f;

  Times encode;
  // The first 26,460,000 of the 28,800,000 frames for ten minutes. The cast comes before the
  // doubling, so the count stays even and no stereo frame is split.
  const std::vector<std::int16_t> encoded(music.begin(), music.begin() + std::ptrdiff_t(minutes * 60 * kBenchRate) * 2);
  for (int r = 0; r < repeat; ++r) encode.KeepBest(Encode(encoded));

  std::printf("%.1f min of 48 kHz stereo in blocks of %zu frames, best of %d; processor time\n", minutes, kBlockFrames,
              repeat);
  std::printf("  MP3 encoding, LAME quality 5, 44.1 kHz   %7.3f s\n", encode.Cpu);
  std::printf("  to       low recipe   quick recipe   slow recipe   quick / low   (quick - low) / encoding\n");
  for (std::uint32_t rate : {44100u, 32000u, 22050u}) {
    Times low, quick, slow;
    std::size_t lowMade = 0, quickMade = 0, slowMade = 0;
    for (int r = 0; r < repeat; ++r) {
      low.KeepBest(LowRecipe(in, rate, lowMade));
      quick.KeepBest(Ours(in, rate, false, quickMade));
      slow.KeepBest(Ours(in, rate, true, slowMade));
    }
    const double expected = minutes * 60 * rate;
    // Two frames may be missing to allow for rounding: of 19,200,000 expected at 32 kHz,
    // 19,199,998 pass and 19,199,997 do not. The counts are those of the last round.
    if (quickMade + 2 < expected || slowMade + 2 < expected || lowMade + 2 < expected) {
      std::fprintf(stderr, "a recipe lost frames at %u Hz: %zu %zu %zu of %.0f\n", rate, lowMade, quickMade, slowMade,
                   expected);
      return 1;
    }
    // With low 0.5 s, quick 0.8 s and encoding 10 s, the last two columns read 1.60x and 3.0 %.
    std::printf("  %5u Hz %9.3f s %12.3f s %12.3f s %11.2fx %20.1f %%\n", rate, low.Cpu, quick.Cpu, slow.Cpu,
                quick.Cpu / low.Cpu, 100 * (quick.Cpu - low.Cpu) / encode.Cpu);
  }
  return 0;
}
