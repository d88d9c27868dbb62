// SPDX-License-Identifier: GPL-3.0-or-later
// Encodes the same generated ten-minute 44.1 kHz stereo buffer through the
// audio compression manager (as a conversion link drives it: 8192-byte
// source buffer, whole blocks, end passes) and through libmp3lame called
// straight, and prints the ratio of the times.
//
// bench_mp3_encode [--best] [--minutes N] [--repeat N]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "BenchAudio.h"
#include "codecs/ACM.h"

namespace {

// Makes the same MP3 three ways, through the compression manager, with one libmp3lame call and
// with 2048-frame calls, and compares their times and bytes. main generates the samples once and
// passes them to throughManager and straight, which each hand back a Run with the stream and its
// times. Best folds the times of the rounds together, while the first stream that is not empty
// becomes the reference for the others. A difference between streams makes the exit status 1.
constexpr uint32_t kRate = kBenchRate;
constexpr uint16_t kChannels = kBenchChannels;

// Wall time and this thread's processor time; the latter is steadier on a
// machine that others share.
struct Clock {
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  double cpu = cpuNow();

  // Counts the calling thread alone: work done on another thread would show in the wall time but
  // not here.
  static double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  }
};

struct Run {
  double seconds = 0;
  double cpuSeconds = 0;
  std::vector<uint8_t> mp3;

  void stop(const Clock& since) {
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - since.wall).count();
    cpuSeconds = Clock::cpuNow() - since.cpu;
  }
};

// The two minima are kept apart and may come from different runs: (2.0, 1.9) and (2.1, 1.8) give
// 2.0 and 1.8. The huge start values let the first run replace them.
struct Best {
  double wall = 1e30;
  double cpu = 1e30;
  void add(const Run& r) {
    wall = std::min(wall, r.seconds);
    cpu = std::min(cpu, r.cpuSeconds);
  }
};

Run throughManager(const std::vector<int16_t>& pcm, bool best) {
  WAVEFORMATEX source{WAVE_FORMAT_PCM, kChannels, kRate, kRate * 4, 4, 16, 0};
  // Room for the format and the extra bytes that follow a WAVEFORMATEX. The buffer starts zeroed,
  // so wBitsPerSample is 0, one of the fields the flags below hold fixed.
  std::vector<uint8_t> target(64);
  WAVEFORMATEX* mp3 = reinterpret_cast<WAVEFORMATEX*>(target.data());
  mp3->wFormatTag = WAVE_FORMAT_MPEGLAYER3;
  mp3->nChannels = kChannels;
  mp3->nSamplesPerSec = kRate;
  const uint32_t flags = ACM_FORMATSUGGESTF_WFORMATTAG | ACM_FORMATSUGGESTF_NCHANNELS |
                         ACM_FORMATSUGGESTF_NSAMPLESPERSEC | ACM_FORMATSUGGESTF_WBITSPERSAMPLE;
  Run run;
  // Started before the format is negotiated and the stream opened, so setup counts here as
  // lame_init_params does in straight.
  const Clock start;
  HACMSTREAM stream = nullptr;
  if (acmFormatSuggest(&source, mp3, uint32_t(target.size()), flags) != 0 ||
      acmStreamOpen(&stream, &source, mp3, best ? ACM_STREAMOPENF_NONREALTIME : 0) != 0) {
    std::fprintf(stderr, "the manager refused the conversion\n");
    return run;
  }
  // 8192 bytes are 2048 stereo frames of 4 bytes, the same piece that main gives straight in its
  // chunked run.
  uint32_t sourceBytes = 8192, destinationBytes = 0;
  acmStreamSize(stream, sourceBytes, &destinationBytes, ACM_STREAMSIZEF_SOURCE);
  std::vector<uint8_t> src(sourceBytes), dst(destinationBytes);
  ACMSTREAMHEADER header{};
  header.cbStruct = sizeof header;
  header.pbSrc = src.data();
  header.cbSrcLength = sourceBytes;
  header.pbDst = dst.data();
  header.cbDstLength = destinationBytes;
  acmStreamPrepareHeader(stream, &header, 0);

  const uint8_t* in = reinterpret_cast<const uint8_t*>(pcm.data());
  const size_t total = pcm.size() * 2;
  size_t next = 0;
  // Bytes at the front of src that the last call left unused; new input goes in behind them.
  uint32_t held = 0;
  for (;;) {
    const size_t more = std::min<size_t>(sourceBytes - held, total - next);
    std::memcpy(src.data() + held, in + next, more);
    next += more;
    held += uint32_t(more);
    // True from the pass that copies the last input onwards, so each later pass is an end pass
    // too.
    const bool end = next == total;
    header.cbSrcLength = held;
    if (acmStreamConvert(stream, &header, end ? ACM_STREAMCONVERTF_END : ACM_STREAMCONVERTF_BLOCKALIGN) != 0) {
      std::fprintf(stderr, "conversion failed\n");
      break;
    }
    run.mp3.insert(run.mp3.end(), dst.begin(), dst.begin() + header.cbDstLengthUsed);
    held -= header.cbSrcLengthUsed;
    // The rest moves to the front; the ranges may overlap, hence memmove. Had a call used 4608 of
    // 8192 bytes, 3584 would stay and the next pass would add up to 4608 new ones.
    std::memmove(src.data(), src.data() + header.cbSrcLengthUsed, held);
    // An end pass that still produced output is followed by another, since the codec may hold
    // more.
    if (end && held == 0 && header.cbDstLengthUsed == 0) break;
  }
  // The loop changed cbSrcLength; unpreparing needs the length the header was prepared with.
  header.cbSrcLength = sourceBytes;
  acmStreamUnprepareHeader(stream, &header, 0);
  acmStreamClose(stream, 0);
  run.stop(start);
  return run;
}

Run straight(const std::vector<int16_t>& pcm, bool best, size_t chunkFrames) {
  Run run;
  const Clock start;
  lame_t lame = OpenLameLikeTheCodec(best);
  const size_t frames = pcm.size() / kChannels;
  std::vector<int16_t> chunk;
  // LAME's worst case, 1.25 bytes per frame plus 7200: 2048 frames need 2560 + 7200 = 9760 bytes.
  std::vector<uint8_t> out(chunkFrames * 5 / 4 + 7200);
  for (size_t done = 0; done < frames; done += chunkFrames) {
    const size_t n = std::min(chunkFrames, frames - done);
    chunk.assign(pcm.begin() + long(done * kChannels), pcm.begin() + long((done + n) * kChannels));
    const int made = lame_encode_buffer_interleaved(lame, chunk.data(), int(n), out.data(), int(out.size()));
    run.mp3.insert(run.mp3.end(), out.begin(), out.begin() + std::max(made, 0));
  }
  // The earlier output is already in run.mp3, so the flush can reuse the buffer from its start.
  const int made = lame_encode_flush(lame, out.data(), int(out.size()));
  run.mp3.insert(run.mp3.end(), out.begin(), out.begin() + std::max(made, 0));
  lame_close(lame);
  run.stop(start);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  bool best = false;
  double minutes = 10;
  int repeat = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--best")
      best = true;
    else if (a == "--minutes" && i + 1 < argc)
      minutes = std::stod(argv[++i]);
    else if (a == "--repeat" && i + 1 < argc)
      repeat = std::max(1, std::stoi(argv[++i]));
    else {
      std::fprintf(stderr, "usage: %s [--best] [--minutes N] [--repeat N]\n", argv[0]);
      return 2;
    }
  }
  const size_t frames = size_t(minutes * 60 * kRate);
  const std::vector<int16_t> pcm = GenerateMusic(frames);

  // Rotate the order of the runs so that a busy machine hurts all alike;
  // keep the best of each.
  Best manager, lameWhole, lameChunks;
  bool same = true;
  std::vector<uint8_t> reference;
  for (int r = 0; r < repeat; ++r) {
    for (int k = 0; k < 3; ++k) {
      // Round 0 runs 0, 1, 2, round 1 runs 1, 2, 0 and round 2 runs 2, 0, 1, so three rounds put
      // each way once in each place.
      const int which = (r + k) % 3;
      const Run run = which == 0   ? throughManager(pcm, best)
                      : which == 1 ? straight(pcm, best, frames)
                                   : straight(pcm, best, 2048);
      (which == 0 ? manager : which == 1 ? lameWhole : lameChunks).add(run);
      if (reference.empty()) reference = run.mp3;
      same = same && run.mp3 == reference;
    }
  }
  // Chosen by processor time, for that ratio only; the wall ratio below uses the smaller wall
  // time, which may be the other variant's.
  const Best& peer = lameWhole.cpu < lameChunks.cpu ? lameWhole : lameChunks;
  std::printf("%.1f min of 44.1 kHz stereo, 128 kbit/s CBR, LAME quality %d, best of %d\n", minutes, best ? 2 : 5,
              repeat);
  std::printf("                                        wall s    cpu s\n");
  std::printf("  manager (8192-byte source buffer)   %7.3f  %7.3f  (%.1fx real time)\n", manager.wall, manager.cpu,
              minutes * 60 / manager.wall);
  std::printf("  libmp3lame, one call                %7.3f  %7.3f\n", lameWhole.wall, lameWhole.cpu);
  std::printf("  libmp3lame, 2048-sample calls       %7.3f  %7.3f\n", lameChunks.wall, lameChunks.cpu);
  const double peerWall = std::min(lameWhole.wall, lameChunks.wall);
  std::printf("  ratio manager / faster libmp3lame   %7.3f  %7.3f\n", manager.wall / peerWall, manager.cpu / peer.cpu);
  std::printf("  outputs identical: %s\n", same ? "yes" : "NO");
  return same ? 0 : 1;
}
