// SPDX-License-Identifier: GPL-3.0-or-later
#include "codecs/SplitEncoding.h"

#include <algorithm>

namespace ondrix::codecs {

namespace {
thread_local double expected = 0;

// Rooms kept for the next segments: enough for those that start together,
// few enough that a batch's end does not hold memory it will not use.
constexpr size_t kRoomsKept = 4;
}  // namespace

SplitEncoding::Expecting::Expecting(double seconds) : fBefore(expected) { expected = seconds > 0 ? seconds : 0; }
SplitEncoding::Expecting::~Expecting() { expected = fBefore; }
double SplitEncoding::expectedSeconds() { return expected; }

SplitEncoding& SplitEncoding::shared() {
  static SplitEncoding budget;
  return budget;
}

void SplitEncoding::setProcessors(unsigned processors) {
  std::vector<std::vector<int16_t>> rooms;  // a batch's end lets its rooms go
  std::lock_guard<std::mutex> guard(fLock);
  fProcessors = processors;
  if (processors <= 1) rooms.swap(fRooms);
}

bool SplitEncoding::enabled() const {
  std::lock_guard<std::mutex> guard(fLock);
  return fProcessors > 1;
}

unsigned SplitEncoding::processors() const {
  std::lock_guard<std::mutex> guard(fLock);
  return fProcessors;
}

void SplitEncoding::setFilesInFlight(unsigned files) {
  std::lock_guard<std::mutex> guard(fLock);
  fFiles = files;
}

unsigned SplitEncoding::shareOfFree() const {
  std::lock_guard<std::mutex> guard(fLock);
  const unsigned files = fFiles > 0 ? fFiles : 1;
  const unsigned busy = busyLocked();
  return busy >= fProcessors ? 0 : (fProcessors - busy + files - 1) / files;
}

unsigned SplitEncoding::shareOfAll() const {
  std::lock_guard<std::mutex> guard(fLock);
  const unsigned files = fFiles > 0 ? fFiles : 1;
  return std::max(1u, (fProcessors + files - 1) / files);
}

bool SplitEncoding::tryBorrow() {
  std::lock_guard<std::mutex> guard(fLock);
  return borrowLocked();
}

bool SplitEncoding::borrowWaiting() {
  std::unique_lock<std::mutex> guard(fLock);
  return fGiven.wait_for(guard, std::chrono::milliseconds(50), [this] { return borrowLocked(); });
}

unsigned SplitEncoding::busyLocked() const {
  // A file being encoded uses a processor of its own, unless it lent it; with
  // none counted the caller is one anyway.
  const unsigned held = (fFiles > 0 ? fFiles : 1) + fBorrowed;
  return held - std::min(fLent, held);
}

bool SplitEncoding::borrowLocked() {
  if (busyLocked() >= fProcessors) return false;
  ++fBorrowed;
  return true;
}

void SplitEncoding::giveBack() {
  {
    std::lock_guard<std::mutex> guard(fLock);
    if (fBorrowed > 0) --fBorrowed;
  }
  fGiven.notify_all();
}

std::vector<int16_t> SplitEncoding::takeRoom() {
  std::lock_guard<std::mutex> guard(fLock);
  if (fRooms.empty()) return {};
  std::vector<int16_t> room = std::move(fRooms.back());
  fRooms.pop_back();
  return room;
}

void SplitEncoding::giveRoom(std::vector<int16_t>&& room) {
  room.clear();
  if (room.capacity() == 0) return;
  std::vector<int16_t> freed;  // one too many goes when the lock is let go
  {
    std::lock_guard<std::mutex> guard(fLock);
    if (fRooms.size() < kRoomsKept) {
      fRooms.push_back(std::move(room));
    } else {
      freed = std::move(room);
    }
  }
}

void SplitEncoding::lendOwn() {
  {
    std::lock_guard<std::mutex> guard(fLock);
    ++fLent;
  }
  fGiven.notify_all();
}

void SplitEncoding::takeBackOwn() {
  std::lock_guard<std::mutex> guard(fLock);
  if (fLent > 0) --fLent;
}

}  // namespace ondrix::codecs
