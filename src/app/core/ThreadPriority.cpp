#include "app/core/ThreadPriority.h"

#include <sched.h>
#include <sys/resource.h>

#include <array>
#include <cerrno>

namespace ondrix::app {

namespace {

struct TLevelInfo {
  TThreadLevel Level;
  int Nice;
  const char* Name;
};

constexpr std::array<TLevelInfo, 7> kLevels = {{
    {TThreadLevel::Idle, 19, "idle"},
    {TThreadLevel::Lowest, 10, "lowest"},
    {TThreadLevel::Lower, 5, "lower"},
    {TThreadLevel::Normal, 0, "normal"},
    {TThreadLevel::Higher, -5, "Higher"},
    {TThreadLevel::Highest, -10, "highest"},
    {TThreadLevel::TimeCritical, -20, "TimeCritical"},
}};

const TLevelInfo& InfoOf(TThreadLevel level) { return kLevels[static_cast<int>(level)]; }

}  // namespace

TThreadLevel LevelOfPosition(int position) {
  if (position <= 2) return TThreadLevel::TimeCritical;
  if (position >= 8) return TThreadLevel::Idle;
  return static_cast<TThreadLevel>(8 - position);
}

const char* LevelName(TThreadLevel level) { return InfoOf(level).Name; }

bool SetThreadLevel(pid_t threadId, TThreadLevel level) {
  sched_param param{};
  param.sched_priority = 0;
  if (level == TThreadLevel::Idle) return sched_setscheduler(threadId, SCHED_IDLE, &param) == 0;
  if (sched_getscheduler(threadId) == SCHED_IDLE &&
      sched_setscheduler(threadId, SCHED_OTHER, &param) != 0) {
    return false;
  }
  return setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), InfoOf(level).Nice) == 0;
}

TThreadLevel GetThreadLevel(pid_t threadId) {
  if (sched_getscheduler(threadId) == SCHED_IDLE) return TThreadLevel::Idle;
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(threadId));
  if (errno != 0) return TThreadLevel::Normal;
  for (const TLevelInfo& info : kLevels) {
    if (info.Level != TThreadLevel::Idle && info.Nice == nice) return info.Level;
  }
  return TThreadLevel::Normal;
}

}  // namespace ondrix::app
