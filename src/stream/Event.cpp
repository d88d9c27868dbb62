// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/Event.h"

#include <algorithm>
#include <mutex>
#include <system_error>

#include "stream/LibraryError.h"

namespace ondrix::stream {

namespace {

// One lock guards the state of every event, so that a wait can test all its
// events and register on them in one step, and the lowest-placed signalled
// event is found without a race. It is held only for a few words at a time.
std::mutex& EventLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

// Registers one wait on its events, and removes it however the wait ends.
// Used under the event lock.
class Event::Registration {
 public:
  Registration(std::span<Event* const> Events, std::condition_variable& Wake) : fEvents(Events), fWake(Wake) {}
  ~Registration() {
    if (!fActive) return;
    for (Event* event : fEvents) {
      auto found = std::find(event->fWaiters.begin(), event->fWaiters.end(), &fWake);
      if (found != event->fWaiters.end()) event->fWaiters.erase(found);
    }
  }
  void Register() {
    if (fActive) return;
    fActive = true;
    for (Event* event : fEvents) event->fWaiters.push_back(&fWake);
  }

 private:
  std::span<Event* const> fEvents;
  std::condition_variable& fWake;
  bool fActive = false;
};

Event::Event(EventMode Mode) : fManualReset(Mode == EventMode::ManualReset) {}

Event::~Event() = default;

std::unique_ptr<Event> Event::Create() { return std::make_unique<Event>(EventMode::AutoReset); }

std::unique_ptr<Event> Event::CreateManual() { return std::make_unique<Event>(EventMode::ManualReset); }

void Event::Signal() {
  try {
    std::lock_guard<std::mutex> hold(EventLock());
    fSignalled = true;
    for (std::condition_variable* wake : fWaiters) wake->notify_one();
  } catch (const std::system_error&) {
    RaiseLibraryError();
  }
}

void Event::Reset() {
  try {
    std::lock_guard<std::mutex> hold(EventLock());
    fSignalled = false;
  } catch (const std::system_error&) {
    RaiseLibraryError();
  }
}

Event& Event::WaitForAny(std::initializer_list<Event*> Events) {
  return WaitForAny(std::span<Event* const>(Events.begin(), Events.size()));
}

Event& Event::WaitForAny(std::span<Event* const> Events) {
  CheckOrRaise(!Events.empty() && Events.size() <= MaxWaitEvents);
  CheckOrRaise(std::none_of(Events.begin(), Events.end(), [](Event* e) { return e == nullptr; }));
  try {
    std::unique_lock<std::mutex> hold(EventLock());
    std::condition_variable wake;
    Registration registration(Events, wake);
    for (;;) {
      for (Event* event : Events) {
        if (event->fSignalled) {
          if (!event->fManualReset) event->fSignalled = false;
          return *event;
        }
      }
      registration.Register();
      wake.wait(hold);
    }
  } catch (const std::system_error&) {
    RaiseLibraryError();
  }
}

}  // namespace ondrix::stream
