// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/ThreadPriority.h"

#include <sched.h>
#include <sys/resource.h>

#include <array>
#include <cerrno>

namespace ondrix::app {

namespace {

struct LevelInfo {
  ThreadLevel Level;
  int Nice;
  const char* Name;
};

// In the order of ThreadLevel, because InfoOf uses the level's number as the index: a level added
// or moved in one must be added or moved in the other.
constexpr std::array<LevelInfo, 7> kLevels = {{
    {ThreadLevel::Idle, 19, "idle"},
    {ThreadLevel::Lowest, 10, "lowest"},
    {ThreadLevel::Lower, 5, "lower"},
    {ThreadLevel::Normal, 0, "normal"},
    {ThreadLevel::Higher, -5, "Higher"},
    {ThreadLevel::Highest, -10, "highest"},
    {ThreadLevel::TimeCritical, -20, "TimeCritical"},
}};

const LevelInfo& InfoOf(ThreadLevel level) { return kLevels[static_cast<int>(level)]; }

}  // namespace

ThreadLevel LevelOfPosition(int position) {
  // Positions beyond either end take the end's level; between them 3 gives 8 - 3 = 5, Highest, and
  // 7 gives 1, Lowest.
  if (position <= 2) return ThreadLevel::TimeCritical;
  if (position >= 8) return ThreadLevel::Idle;
  return static_cast<ThreadLevel>(8 - position);
}

const char* LevelName(ThreadLevel level) { return InfoOf(level).Name; }

bool SetThreadLevel(pid_t threadId, ThreadLevel level) {
  sched_param param{};
  param.sched_priority = 0;
  if (level == ThreadLevel::Idle) return sched_setscheduler(threadId, SCHED_IDLE, &param) == 0;
  // A thread under SCHED_IDLE has to return to SCHED_OTHER first, or the new nice value would
  // leave it idle.
  if (sched_getscheduler(threadId) == SCHED_IDLE && sched_setscheduler(threadId, SCHED_OTHER, &param) != 0) {
    return false;
  }
  return setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), InfoOf(level).Nice) == 0;
}

ThreadLevel GetThreadLevel(pid_t threadId) {
  if (sched_getscheduler(threadId) == SCHED_IDLE) return ThreadLevel::Idle;
  // -1 is also a valid nice value, so only errno, cleared beforehand, tells a failure.
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(threadId));
  if (errno != 0) return ThreadLevel::Normal;
  for (const LevelInfo& info : kLevels) {
    // Idle is a scheduling policy, so nice 19 without it reads as Normal.
    if (info.Level != ThreadLevel::Idle && info.Nice == nice) return info.Level;
  }
  return ThreadLevel::Normal;
}

}  // namespace ondrix::app
