// SPDX-License-Identifier: GPL-3.0-or-later
// The split encoding against one encoder on the same generated music-like
// audio, in one run: wall and processor time, the quality overall and at
// each join (SNR against the source, as decoded by libmpg123), how far the
// joins moved, how often a segment was absorbed, and how many frames are the
// serial encoder's (decoded to the same samples). For choosing the segment length, the priming and
// the join window by measurement.
//
// bench_split [--seconds S] [--rate R] [--channels C] [--kbit K (0: VBR)]
//             [--vbr Q] [--quality Q] [--segment FRAMES] [--priming FRAMES]
//             [--window FRAMES] [--readahead SECONDS] [--processors N]
//             [--told 1|0 (the stream's length told, as a batch tells it; default 1)]

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../tests/codecs/AcmTestSupport.h"
#include "../tests/codecs/FrameSizes.h"
#include "../tests/codecs/MusicLike.h"
#include "codecs/Mp3Encoder.h"
#include "codecs/Mp3Frames.h"
#include "codecs/SegmentedMp3Encoder.h"
#include "codecs/SplitEncoding.h"

using namespace ondrix::codecs;

namespace {

double processSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Timed {
  std::vector<uint8_t> mp3;
  double wall = 0, cpu = 0;
  double caller = 0;  // of the processor time, on the thread that feeds the encoder
};

// Feeds the encoder as a conversion link does: 8192-byte pieces, then end
// passes until it holds nothing back.
Timed encode(DriverStream& encoder, const std::vector<int16_t>& pcm) {
  Timed result;
  const auto start = std::chrono::steady_clock::now();
  const double cpu = processSeconds(), caller = threadSeconds();
  std::vector<uint8_t> buffer(1 << 20);
  const auto* bytes = reinterpret_cast<const uint8_t*>(pcm.data());
  const size_t size = pcm.size() * 2;
  for (size_t at = 0;;) {
    const uint32_t piece = uint32_t(std::min<size_t>(8192, size - at));
    const bool end = at + piece == size;
    uint32_t used = 0, produced = 0;
    if (encoder.convert(bytes + at, piece, buffer.data(), uint32_t(buffer.size()), end ? ACM_STREAMCONVERTF_END : 0,
                        used, produced) != MMSYSERR_NOERROR) {
      std::fprintf(stderr, "the encoder failed\n");
      std::exit(1);
    }
    result.mp3.insert(result.mp3.end(), buffer.begin(), buffer.begin() + produced);
    at += used;
    if (end && used == piece && produced == 0) break;
  }
  result.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.cpu = processSeconds() - cpu;
  result.caller = threadSeconds() - caller;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 120;
  unsigned rate = 44100, channels = 2, kbit = 128, processors = 15;
  int vbr = 2, quality = 5;
  SplitPlan plan;
  bool told = true;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const double value = std::atof(argv[i + 1]);
    if (name == "--seconds")
      seconds = value;
    else if (name == "--rate")
      rate = unsigned(value);
    else if (name == "--channels")
      channels = unsigned(value);
    else if (name == "--kbit")
      kbit = unsigned(value);
    else if (name == "--vbr")
      vbr = int(value);
    else if (name == "--quality")
      quality = int(value);
    else if (name == "--segment")
      plan.segmentFrames = unsigned(value);
    else if (name == "--priming")
      plan.primingFrames = unsigned(value);
    else if (name == "--window")
      plan.joinWindow = unsigned(value);
    else if (name == "--readahead")
      plan.readAheadSeconds = unsigned(value);
    else if (name == "--processors")
      processors = unsigned(value);
    else if (name == "--told")
      told = value != 0;
    else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
  }
  const size_t length = size_t(seconds * rate);
  const std::vector<int16_t> source = musicLike(rate, channels, length);
  const Mp3EncoderSettings settings{channels, rate, kbit, vbr, quality};

  auto serial = Mp3Encoder::create(channels, rate, false, kbit, vbr, quality);
  const Timed one = encode(*serial, source);
  SplitEncoding::shared().setProcessors(processors);
  SplitEncoding::shared().setFilesInFlight(1);
  if (told) plan.expectedSeconds = seconds;
  auto split = SegmentedMp3Encoder::create(settings, plan);
  const Timed many = encode(*split, source);
  SplitEncoding::shared().setProcessors(0);

  const Decoded serialPcm = decodeWithMpg123(one.mp3), splitPcm = decodeWithMpg123(many.mp3);
  const size_t delay = kMp3CodecDelay;
  if (serialPcm.samples.size() < (length + delay) * channels || splitPcm.samples.size() < (length + delay) * channels) {
    std::fprintf(stderr, "libmpg123 decoded %zu and %zu of %zu samples; frames %zu and %zu\n",
                 serialPcm.samples.size() / channels, splitPcm.samples.size() / channels, length,
                 frameSizes(one.mp3).size(), frameSizes(many.mp3).size());
    FILE* out = std::fopen("split.mp3", "wb");
    std::fwrite(many.mp3.data(), 1, many.mp3.size(), out);
    std::fclose(out);
    out = std::fopen("serial.mp3", "wb");
    std::fwrite(one.mp3.data(), 1, one.mp3.size(), out);
    std::fclose(out);
    return 1;
  }
  const uint16_t ch = uint16_t(channels);
  const double serialSnr = snrDb(source, 0, serialPcm.samples, delay, length - delay, ch);
  const double splitSnr = snrDb(source, 0, splitPcm.samples, delay, length - delay, ch);
  const unsigned spf = samplesPerFrame(rate);
  double worst = 1e9;
  for (uint64_t join : split->joins()) {
    const size_t at = size_t(join) * spf;
    if (at < 2048 + delay || at + 2048 > length) continue;
    const size_t from = at - 2048;
    worst = std::min(worst, snrDb(source, from - delay, splitPcm.samples, from, 4096, ch) -
                                snrDb(source, from - delay, serialPcm.samples, from, 4096, ch));
  }
  const auto serialFrames = frameSizes(one.mp3), splitFrames = frameSizes(many.mp3);
  // Frames whose decoded samples are serial's: their coding is the same,
  // wherever their main data lies.
  size_t same = 0;
  const size_t perFrame = size_t(spf) * channels;
  for (size_t i = 0; (i + 1) * perFrame <= std::min(serialPcm.samples.size(), splitPcm.samples.size()); ++i) {
    same +=
        std::equal(serialPcm.samples.begin() + long(i * perFrame), serialPcm.samples.begin() + long((i + 1) * perFrame),
                   splitPcm.samples.begin() + long(i * perFrame));
  }
  unsigned widest = 0;
  double shifts = 0;
  for (unsigned shift : split->joinShifts()) {
    widest = std::max(widest, shift);
    shifts += shift;
  }
  const size_t joins = split->joins().size();
  std::printf("%.0f s, %u Hz, %u channels, %s, quality %d, %u processors\n", seconds, rate, channels,
              kbit != 0 ? (std::to_string(kbit) + " kbit/s").c_str() : ("VBR " + std::to_string(vbr)).c_str(), quality,
              processors);
  std::printf(
      "  serial %.3f s (%.3f s processor); split %.3f s (%.3f s processor): %.2f times as fast, "
      "processor time %.3f of serial's, %.3f s of it on the feeding thread\n",
      one.wall, one.cpu, many.wall, many.cpu, one.wall / many.wall, many.cpu / one.cpu, many.caller);
  std::printf("  %u segments, %zu joins (moved %.1f frames on average, at most %u), %u absorbed\n",
              split->segmentsStarted(), joins, joins ? shifts / double(joins) : 0.0, widest, split->segmentsAbsorbed());
  std::printf("  SNR %.3f dB against serial %.3f dB (%+.3f); worst join %+.3f dB against serial there\n", splitSnr,
              serialSnr, splitSnr - serialSnr, joins ? worst : 0.0);
  std::printf("  frames %zu (serial %zu), %.2f %% decoded as serial's; size %+.4f %%\n", splitFrames.size(),
              serialFrames.size(), 100.0 * double(same) / double(std::max<size_t>(1, serialFrames.size())),
              100.0 * (double(many.mp3.size()) / double(one.mp3.size()) - 1));
  return 0;
}
