// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Wall time and this thread's processor time since construction; the latter
// is steadier on a machine that others share.

#include <time.h>

#include <algorithm>
#include <chrono>

struct Times {
  double Wall = 1e30;
  double Cpu = 1e30;
  void KeepBest(const Times& Other) {
    Wall = std::min(Wall, Other.Wall);
    Cpu = std::min(Cpu, Other.Cpu);
  }
};

class Stopwatch {
 public:
  Times Elapsed() const {
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - fWall).count(), CpuNow() - fCpu};
  }

 private:
  static double CpuNow() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  }
  std::chrono::steady_clock::time_point fWall = std::chrono::steady_clock::now();
  double fCpu = CpuNow();
};
