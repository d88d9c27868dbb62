// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A lock that its holder may enter again; it must leave as often as it
// entered. Also usable with std::lock_guard. Shared between threads; created
// and destroyed by one owner while nobody holds it.

#include <mutex>

namespace ondrix::stream {

class ReentrantLock {
 public:
  ReentrantLock() = default;
  ReentrantLock(const ReentrantLock&) = delete;
  ReentrantLock& operator=(const ReentrantLock&) = delete;

  // Waits without time limit until the calling thread holds the lock.
  void Enter() { fSection.lock(); }
  void Leave() { fSection.unlock(); }

  void lock() { Enter(); }
  void unlock() { Leave(); }

 private:
  std::recursive_mutex fSection;
};

}  // namespace ondrix::stream
