#include "app/core/Processors.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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

int FilesInFlight(int filesAtOnce, int fileCount) {
  const int wanted = filesAtOnce > 0 ? filesAtOnce : ProcessorCount();
  return std::max(1, std::min(wanted, fileCount));
}
