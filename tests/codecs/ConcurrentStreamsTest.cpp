// SPDX-License-Identifier: GPL-3.0-or-later
// Streams open at once on different threads share nothing: each gives what
// it gives alone.

#include <gtest/gtest.h>

#include <thread>

#include "AcmTestSupport.h"

namespace {

// One conversion and, in `alone`, the output it gives with no other stream running, which the
// threaded runs are measured against.
struct Job {
  FormatBuffer source;
  FormatBuffer destination;
  std::vector<uint8_t> input;
  bool nonRealTime;
  std::vector<uint8_t> alone;
};

TEST(ConcurrentStreams, EachThreadGetsWhatItWouldGetAlone) {
  const std::vector<int16_t> cd = tone(44100, 2, 30000, 440);
  const std::vector<int16_t> speech = tone(16000, 1, 12000, 300);
  const FormatBuffer mp3 = suggestedMp3(2, 44100);
  // The two calls make separate spans, but both look at the same vector, so begin and end belong
  // together.
  const std::vector<uint8_t> cdBytes(asBytes(cd).begin(), asBytes(cd).end());
  const std::vector<uint8_t> speechBytes(asBytes(speech).begin(), asBytes(speech).end());
  const std::vector<uint8_t> encodedCd = convertAll(pcm(16, 2, 44100), mp3, cdBytes).output;

  std::vector<Job> jobs = {
      {pcm(16, 2, 44100), mp3, cdBytes, false, {}},
      {pcm(16, 2, 44100), mp3, cdBytes, true, {}},
      {pcm(16, 1, 16000), suggestedMp3(1, 16000), speechBytes, false, {}},
      {mp3, pcm(16, 2, 44100), encodedCd, false, {}},
      {pcm(16, 2, 44100), pcm(16, 1, 48000), cdBytes, true, {}},
      {pcm(16, 1, 16000), pcm(8, 2, 8000), speechBytes, false, {}},
  };
  // These runs must finish before a thread starts, or the expected output would itself come from
  // streams running side by side.
  for (Job& job : jobs) {
    const Converted c = convertAll(job.source, job.destination, job.input, job.nonRealTime);
    ASSERT_EQ(c.status, MMSYSERR_NOERROR);
    job.alone = c.output;
  }

  constexpr int kRounds = 3;
  // Sized up front, with each thread counting in its own element, so no lock is needed. The counts
  // are read after the joins.
  std::vector<int> mismatches(jobs.size(), 0);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < jobs.size(); ++i) {
    // The index is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&, i] {
      for (int round = 0; round < kRounds; ++round) {
        const Job& job = jobs[i];
        const Converted c = convertAll(job.source, job.destination, job.input, job.nonRealTime);
        if (c.status != MMSYSERR_NOERROR || c.output != job.alone) ++mismatches[i];
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < jobs.size(); ++i) EXPECT_EQ(mismatches[i], 0) << "job " << i;
}

// The decoder module is loaded by whichever thread needs it first; threads
// that ask at once all get it, and each decodes what it would alone.
TEST(ConcurrentStreams, ThreadsThatNeedTheDecoderModuleAtOnce) {
  std::vector<uint8_t> coded8k(8000);
  // Multiplying by 37 spreads the byte values, and i / 100 shifts the pattern every 100 bytes:
  // byte 100 is 3701 modulo 256, or 117.
  for (size_t i = 0; i < coded8k.size(); ++i) coded8k[i] = uint8_t(i * 37 + i / 100);
  const FormatBuffer muLaw = coded(7, 1, 8000, 1, 8), aLaw = coded(6, 1, 8000, 1, 8);
  const FormatBuffer target = pcm(16, 1, 8000);

  constexpr int kThreads = 6;
  std::vector<Converted> results(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] { results[i] = convertAll(i % 2 == 0 ? muLaw : aLaw, target, coded8k); });
  }
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    ASSERT_EQ(results[i].status, MMSYSERR_NOERROR) << "thread " << i;
    // Each coded byte becomes one 16-bit sample, so 8000 bytes give 16000.
    EXPECT_EQ(results[i].output.size(), 2 * coded8k.size()) << "thread " << i;
    // Even threads decode µ-law and odd ones A-law, so thread 4 is compared with thread 0 and
    // thread 5 with thread 1.
    EXPECT_EQ(results[i].output, results[i % 2].output) << "thread " << i;
  }
  EXPECT_NE(results[0].output, results[1].output);  // two codecs, two results
}

}  // namespace
