// SPDX-License-Identifier: GPL-3.0-or-later
// Signals and limits that meet a batch of the real ondrix program: it ends
// by itself with a status that says what happened, the file it was working
// on leaves no output, and every source whose outputs are not complete stays.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <set>

#include "../core/TempFolder.h"
#include "Interrupted.h"
#include "Mp3Check.h"
#include "app/cli/DemoAudio.h"

using namespace ondrix::cli;

namespace fs = std::filesystem;

namespace {

struct DisturbCase {
  const char* Name;
  Disturbance How;
  int Signal;                                  // sent once the first file is done
  std::vector<std::pair<int, rlim_t>> Limits;  // set before the program starts
  int Status;
  const char* Says;  // a part of what the program writes; empty when its output was closed
  bool FirstDone;    // the first file was compressed (and its source deleted)
};

void PrintTo(const DisturbCase& Case, std::ostream* Out) { *Out << Case.Name; }

class Disturbed : public testing::TestWithParam<DisturbCase> {};

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST_P(Disturbed, EndsCleanlyAndKeepsEverySourceWhoseOutputsAreNotComplete) {
  const DisturbCase& c = GetParam();
  TempFolder work;
  std::string why;
  fs::create_directories(work / "music");
  ASSERT_TRUE(WriteToneFile(work / "music/a.wav", ToneLayout{}, 0.5, &why)) << why;
  ASSERT_TRUE(WriteToneFile(work / "music/b.wav", ToneLayout{}, 120.0, &why)) << why;

  // "[1/2]" ends the first file's progress line; the second takes far longer.
  const DisturbedRun run = RunAndDisturb(work.Path(), {"music/*.wav", "/delete", "/outputboth"},
                                         c.Limits.empty() ? "[1/2]" : "", c.How, c.Signal, c.Limits);
  EXPECT_EQ(run.deathSignal, 0) << "ended by a signal: " << run.output;
  EXPECT_EQ(run.status, c.Status) << run.output;
  EXPECT_NE(run.output.find(c.Says), std::string::npos) << run.output;

  const std::set<std::string> expected =
      c.FirstDone ? std::set<std::string>{"a!!s.mp3", "a!.wav", "b.wav"} : std::set<std::string>{"a.wav", "b.wav"};
  EXPECT_EQ(Names(work / "music"), expected) << run.output;
  if (c.FirstDone) {
    const std::string mp3 = work.Read("music/a!!s.mp3");
    const Decoded decoded = DecodeMp3(std::vector<std::uint8_t>(mp3.begin(), mp3.end()));
    EXPECT_TRUE(decoded.ok);
    EXPECT_GE(decoded.Frames(), 22050);
  }
}

const rlim_t kNoThreadStack = rlim_t{1} << 46;  // no thread's stack fits in the address space

INSTANTIATE_TEST_SUITE_P(
    Ways, Disturbed,
    testing::Values(DisturbCase{"Terminated", Disturbance::Signal, SIGTERM, {}, 130, "b.wav: interrupted", true},
                    DisturbCase{"HungUp", Disturbance::Signal, SIGHUP, {}, 130, "b.wav: interrupted", true},
                    DisturbCase{"Interrupted", Disturbance::Signal, SIGINT, {}, 130, "save anyway ? [y/N] N", true},
                    DisturbCase{"FileSizeLimit",
                                Disturbance::Signal,
                                0,
                                {{RLIMIT_FSIZE, 200000}},
                                1,
                                "b!.wav failed: File too large",
                                true},
                    DisturbCase{"NoThreads",
                                Disturbance::Signal,
                                0,
                                {{RLIMIT_STACK, kNoThreadStack}},
                                1,
                                "a.wav: its worker could not be started: Resource temporarily unavailable",
                                false}),
    [](const testing::TestParamInfo<DisturbCase>& Info) { return Info.param.Name; });

}  // namespace
