// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The terminal's stand-in for a window system's event queue: other threads
// post calls, the UI thread runs them in order. Any thread may Post; only the
// UI thread runs RunPending.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace ondrix::cli {

class UiQueue {
 public:
  void Post(std::function<void()> call);
  // Waits up to timeout for a call, then runs every call posted so far.
  void RunPending(std::chrono::milliseconds timeout);

 private:
  std::mutex fLock;
  std::condition_variable fPosted;
  std::deque<std::function<void()>> fCalls;
};

}  // namespace ondrix::cli
