// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The seven priority levels of the batch's worker and their Linux form: nice
// values per thread (time critical -20, highest -10, higher -5, normal 0,
// lower 5, lowest 10) and SCHED_IDLE for idle. An unprivileged process may
// lower a thread's priority but not raise it again, so callers read the level
// back rather than assume it. Any thread.

#include <sys/types.h>

namespace ondrix::app {

// Numbered from idle 0 to time critical 6.
enum class ThreadLevel { Idle, Lowest, Lower, Normal, Higher, Highest, TimeCritical };

// The track bar's positions: 2 time critical, then 3..8 as level 8 - position.
ThreadLevel LevelOfPosition(int position);

// The progress window's name of a level: "TimeCritical", "highest", "Higher",
// "normal", "lower", "lowest", "idle".
const char* LevelName(ThreadLevel level);

// False when the system refused (errno tells why).
bool SetThreadLevel(pid_t threadId, ThreadLevel level);
// What the thread has now; a nice value that is none of the seven reads as normal.
ThreadLevel GetThreadLevel(pid_t threadId);

}  // namespace ondrix::app
