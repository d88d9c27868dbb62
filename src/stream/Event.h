// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A signalling event, not signalled when made. An auto-reset event is reset by
// the wait that returns it; a manual-reset event stays signalled until Reset.
// WaitForAny waits without time limit for the first signalled of 1 to 64
// events; when several are signalled the one placed first in the list wins,
// and only that one, if auto-reset, is reset. Any thread may Signal, Reset or
// wait at any time; the owner destroys an event when nobody waits on it.
// Failures raise LibraryError with an empty message.

#include <condition_variable>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

namespace ondrix::stream {

enum class EventMode { AutoReset, ManualReset };

class Event {
 public:
  explicit Event(EventMode Mode = EventMode::AutoReset);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  static std::unique_ptr<Event> Create();
  static std::unique_ptr<Event> CreateManual();

  void Signal();
  void Reset();

  // The longest list one wait takes.
  static constexpr std::size_t MaxWaitEvents = 64;
  // Raises for an empty list, a list of more than 64 or a missing event.
  static Event& WaitForAny(std::span<Event* const> Events);
  static Event& WaitForAny(std::initializer_list<Event*> Events);

 private:
  class Registration;

  const bool fManualReset;
  bool fSignalled = false;
  // The waits currently registered on this event; each is woken by Signal.
  std::vector<std::condition_variable*> fWaiters;
};

}  // namespace ondrix::stream
