// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/Processors.h"

#include <sched.h>

#include <gtest/gtest.h>

using namespace ondrix::app;

namespace {

// Puts this thread on the first count processors it may use, while alive.
class OnProcessors {
 public:
  explicit OnProcessors(int count) {
    CPU_ZERO(&fSaved);
    fOk = sched_getaffinity(0, sizeof fSaved, &fSaved) == 0 && CPU_COUNT(&fSaved) >= count;
    cpu_set_t fewer;
    CPU_ZERO(&fewer);
    for (int cpu = 0, taken = 0; fOk && cpu < CPU_SETSIZE && taken < count; ++cpu) {
      if (!CPU_ISSET(cpu, &fSaved)) continue;
      CPU_SET(cpu, &fewer);
      ++taken;
    }
    fOk = fOk && sched_setaffinity(0, sizeof fewer, &fewer) == 0;
  }
  ~OnProcessors() { sched_setaffinity(0, sizeof fSaved, &fSaved); }
  bool Ok() const { return fOk; }

 private:
  cpu_set_t fSaved;
  bool fOk = false;
};

}  // namespace

// Automatic is one file per processor the affinity mask allows (as taskset
// sets it), never more than there are files; a count given is kept, capped
// by the files too; a batch has at least one file in flight.
TEST(Processors, FilesInFlightFollowTheAffinityMask) {
  if (ProcessorCount() < 2) GTEST_SKIP() << "needs two processors";
  const OnProcessors two(2);
  ASSERT_TRUE(two.Ok());
  EXPECT_EQ(ProcessorCount(), 2);
  struct Case {
    int FilesAtOnce, FileCount, InFlight;
  };
  for (const Case& c : {Case{0, 16, 2}, Case{0, 1, 1}, Case{0, 0, 1}, Case{4, 16, 4}, Case{4, 3, 3}, Case{1, 16, 1}}) {
    EXPECT_EQ(FilesInFlight(c.FilesAtOnce, c.FileCount), c.InFlight) << c.FilesAtOnce << " of " << c.FileCount;
  }
}
