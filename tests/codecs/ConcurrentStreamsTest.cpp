// Streams open at once on different threads share nothing: each gives what
// it gives alone.

#include <gtest/gtest.h>

#include <thread>

#include "AcmTestSupport.h"

namespace {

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
  for (Job& job : jobs) {
    const Converted c = convertAll(job.source, job.destination, job.input, job.nonRealTime);
    ASSERT_EQ(c.status, MMSYSERR_NOERROR);
    job.alone = c.output;
  }

  constexpr int kRounds = 3;
  std::vector<int> mismatches(jobs.size(), 0);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < jobs.size(); ++i) {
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

}  // namespace
