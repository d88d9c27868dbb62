// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/Processors.h"

#include <dirent.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace ondrix::app {

int ProcessorCount() {
  // A mask larger than cpu_set_t's 1024 processors needs a larger set: grow
  // it until the system accepts its size.
  for (int processors = CPU_SETSIZE; processors <= (1 << 16); processors *= 2) {
    cpu_set_t* set = CPU_ALLOC(processors);
    if (set == nullptr) break;
    const std::size_t size = CPU_ALLOC_SIZE(processors);
    CPU_ZERO_S(size, set);
    const int result = sched_getaffinity(0, size, set);
    const int count = result == 0 ? CPU_COUNT_S(size, set) : 0;
    const bool tooSmall = result != 0 && errno == EINVAL;
    CPU_FREE(set);
    if (count > 0) return count;
    if (!tooSmall) break;
  }
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

namespace {

// Measured: a file being encoded holds four descriptors, and its raw copy and
// verification open a few more; eight leaves room for both.
constexpr long kDescriptorsPerFile = 8;
// Kept free beside the files: the report, the settings, a message box's fonts.
constexpr long kSpareDescriptors = 8;

long OpenDescriptors() {
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return 3;
  long count = 0;
  while (readdir(folder) != nullptr) ++count;
  closedir(folder);
  return std::max(0L, count - 3);  // ".", ".." and the listing's own descriptor
}

}  // namespace

int FilesTheOpenFileLimitAllows() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::numeric_limits<int>::max();
  const long room = static_cast<long>(std::min<rlim_t>(limit.rlim_cur, std::numeric_limits<int>::max())) -
                    OpenDescriptors() - kSpareDescriptors;
  return static_cast<int>(
      std::clamp(room / kDescriptorsPerFile, 1L, static_cast<long>(std::numeric_limits<int>::max())));
}

int FilesInFlight(int filesAtOnce, int fileCount) {
  const int wanted = filesAtOnce > 0 ? filesAtOnce : ProcessorCount();
  return std::max(1, std::min({wanted, fileCount, FilesTheOpenFileLimitAllows()}));
}

}  // namespace ondrix::app
