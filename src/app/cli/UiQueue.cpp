// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/UiQueue.h"

namespace ondrix::cli {

// Passes calls between threads through a deque guarded by one mutex.
void UiQueue::Post(std::function<void()> call) {
  {
    std::lock_guard<std::mutex> lock(fLock);
    fCalls.push_back(std::move(call));
  }
  fPosted.notify_one();
}

void UiQueue::RunPending(std::chrono::milliseconds timeout) {
  std::deque<std::function<void()>> calls;
  {
    std::unique_lock<std::mutex> lock(fLock);
    fPosted.wait_for(lock, timeout, [this] { return !fCalls.empty(); });
    // Taking the whole deque lets the calls run unlocked: one that posts again does not deadlock,
    // and its call waits for the next RunPending.
    calls.swap(fCalls);
  }
  for (std::function<void()>& call : calls) call();
}

}  // namespace ondrix::cli
