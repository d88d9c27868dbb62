// SPDX-License-Identifier: GPL-3.0-or-later
// Locks and events, alone and between threads. A wait that must not return is
// checked with a signalled sentinel placed after the event: the wait returns
// the sentinel exactly when the event is not signalled.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "stream/Event.h"
#include "stream/LibraryError.h"
#include "stream/ReentrantLock.h"

using namespace ondrix::stream;

namespace {

// Works because a wait favours the event placed first. Asking is not free of effect: when the
// event is auto-reset and signalled, the wait inside takes the signal, so a second call answers
// false.
bool IsSignalled(Event& event) {
  Event sentinel(EventMode::ManualReset);
  sentinel.Signal();
  return &Event::WaitForAny({&event, &sentinel}) == &event;
}

}  // namespace

TEST(Event, AutoResetEndsOneWaitOnly) {
  Event event;
  EXPECT_FALSE(IsSignalled(event));
  event.Signal();
  // Signals are not counted: the second one finds the event already signalled and adds nothing, so
  // the first wait below uses up both.
  event.Signal();
  EXPECT_EQ(&Event::WaitForAny({&event}), &event);
  EXPECT_FALSE(IsSignalled(event));
}

TEST(Event, ManualResetStaysUntilReset) {
  auto event = Event::CreateManual();
  EXPECT_FALSE(IsSignalled(*event));
  event->Signal();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(&Event::WaitForAny({event.get()}), event.get());
  event->Reset();
  EXPECT_FALSE(IsSignalled(*event));
}

TEST(Event, LowestPlacedSignalledEventWins) {
  auto a = Event::Create();
  auto b = Event::Create();
  a->Signal();
  b->Signal();
  EXPECT_EQ(&Event::WaitForAny({a.get(), b.get()}), a.get());
  // The wait took only the signal of the event it returned; b keeps its own for a later wait.
  EXPECT_FALSE(IsSignalled(*a));
  EXPECT_TRUE(IsSignalled(*b));
}

TEST(Event, ListLimits) {
  std::vector<std::unique_ptr<Event>> owned;
  std::vector<Event*> events;
  // One event more than the 64 a single wait accepts, so the same list serves both sides of the
  // limit.
  for (int i = 0; i < 65; ++i) {
    owned.push_back(Event::Create());
    events.push_back(owned.back().get());
  }
  events[63]->Signal();
  EXPECT_EQ(&Event::WaitForAny(std::span<Event* const>(events.data(), 64)), events[63]);
  // Signalled beforehand so that a wait which took a signal before checking the list length would
  // be caught below.
  events[0]->Signal();
  EXPECT_THROW(Event::WaitForAny(std::span<Event* const>(events)), LibraryError);
  EXPECT_TRUE(IsSignalled(*events[0])) << "a refused wait must not touch the events";
  EXPECT_THROW(Event::WaitForAny(std::span<Event* const>()), LibraryError);
  EXPECT_THROW(Event::WaitForAny({nullptr}), LibraryError);
}

TEST(Event, WaitEndsWhenAnotherThreadSignals) {
  Event a, b;
  std::atomic<Event*> woke{nullptr};
  // The signal may come before or after this wait begins. Both orders pass, since a signal stays
  // until a wait takes it.
  std::thread waiter([&] { woke = &Event::WaitForAny({&a, &b}); });
  b.Signal();
  waiter.join();
  EXPECT_EQ(woke.load(), &b);
  EXPECT_FALSE(IsSignalled(b));
}

TEST(Event, PingPongBetweenThreads) {
  // Every signal is consumed by exactly one wait: no lost or doubled wake-up.
  Event ping, pong;
  constexpr int rounds = 20000;
  int counter = 0;  // handed back and forth, guarded by the events
  std::thread other([&] {
    for (int i = 0; i < rounds; ++i) {
      Event::WaitForAny({&ping});
      ++counter;
      pong.Signal();
    }
  });
  for (int i = 0; i < rounds; ++i) {
    // This side must signal first, as the other thread starts by waiting for ping. The counter
    // then changes hands 20000 times each way and ends at 40000.
    ping.Signal();
    Event::WaitForAny({&pong});
    ++counter;
  }
  other.join();
  EXPECT_EQ(counter, 2 * rounds);
  EXPECT_FALSE(IsSignalled(ping));
  EXPECT_FALSE(IsSignalled(pong));
}

TEST(CriticalSection, HolderEntersAgainAndOthersWait) {
  ReentrantLock lock;
  lock.Enter();
  lock.Enter();
  lock.Leave();
  // A plain long, so only the lock keeps the two loops apart.
  long shared = 0;
  std::thread other([&] {
    for (int i = 0; i < 100000; ++i) {
      lock.Enter();
      ++shared;
      lock.Leave();
    }
  });
  for (int i = 0; i < 100000; ++i) ++shared;
  // Two entries need two leaves. Until this one, the other thread cannot get past its first Enter.
  lock.Leave();
  other.join();
  EXPECT_EQ(shared, 200000);
}
