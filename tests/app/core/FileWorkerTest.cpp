// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/FileWorker.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

#include "WithoutCapabilities.h"
#include "stream/MemoryByteStream.h"
#include "stream/StreamOverBytes.h"

using namespace ondrix::app;
using namespace ondrix::stream;

namespace {

// Runs FileWorker on a thread of its own, copying from one Stream to another, and checks what it
// copied, how it ended and which priority it had. Ramp supplies the bytes for the copies that are
// compared, while FailingSource and FailingSink stand at either end to break the copy at a chosen
// block. Done carries the end of the work back to the test's thread. A test builds the streams and
// Done before the worker, so that they outlive it, then starts it, waits on Done and reads the
// results.
std::vector<std::uint8_t> Ramp(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return bytes;
}

// A write chain that fails as told after taking some bytes.
class FailingSink : public Stream {
 public:
  enum class Fault { None, Short, Throw };
  FailingSink(Fault fault, std::int64_t after) : fFault(fault), fAfter(after) {}
  std::int64_t Write(const MemoryBlock& block) override {
    // The check comes before the block is counted, so with fAfter at 16000 and blocks of 8000 two
    // writes succeed and the third fails, the short one reporting 4000.
    if (fFault != Fault::None && fTaken >= fAfter) {
      if (fFault == Fault::Throw) throw std::runtime_error("the disk is full");
      return block.Size() / 2;
    }
    fTaken += block.Size();
    return block.Size();
  }
  std::int64_t fTaken = 0;

 private:
  Fault fFault;
  std::int64_t fAfter;
};

// A read chain that fails after some blocks.
class FailingSource : public Stream {
 public:
  explicit FailingSource(int goodBlocks) : fGood(goodBlocks) {}
  // A good read claims a full block without filling it and never reports the end of the data, so a
  // copy from this source can end only by a failure or a stop.
  std::int64_t Read(const MemoryBlock& block) override { return fGood-- > 0 ? block.Size() : -1; }

 private:
  int fGood;
};

// Signals the end of a worker to the test's thread, as the UI thread would learn it.
struct Done {
  std::mutex lock;
  std::condition_variable changed;
  int calls = 0;
  // Counts the calls instead of setting a flag, so a test can tell one call from two. Notifying
  // under the lock keeps Wait from returning, and the test from destroying this object, while the
  // call still uses its members.
  void operator()() {
    std::lock_guard<std::mutex> guard(lock);
    ++calls;
    changed.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> guard(lock);
    // The predicate covers a worker that finished before the wait began, as well as spurious
    // wakeups.
    changed.wait(guard, [this] { return calls > 0; });
  }
};

TEST(FileWorker, CopiesEveryByteOnceWithAShortLastBlock) {
  // With blocks of 8000 bytes these are an empty file, a single byte, exactly one block, and two
  // full blocks followed by a short one of 4001.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{8000}, std::size_t{20001}}) {
    StreamOverBytes source(std::make_unique<MemoryByteStream>(Ramp(size)));
    // The stream made on the next line owns this object; the plain pointer is kept to read the
    // bytes back and is good only while dest lives.
    auto* sinkBytes = new MemoryByteStream;
    StreamOverBytes dest{std::unique_ptr<ByteStream>(sinkBytes)};
    Done done;
    // Done holds a mutex and cannot be copied, so it goes in by std::ref, and the calls are
    // counted in the object the test looks at.
    FileWorker worker(source, dest, std::ref(done));
    worker.Start();
    done.Wait();
    // done.Wait() shows only that the callback has begun; WaitFor comes before done.calls is read
    // without its lock.
    worker.WaitFor();
    EXPECT_EQ(worker.End(), WorkerEnd::Completed) << size;
    EXPECT_EQ(sinkBytes->Bytes(), Ramp(size)) << size;
    EXPECT_EQ(worker.Position(), static_cast<std::int64_t>(size));
    EXPECT_EQ(done.calls, 1);
    EXPECT_FALSE(worker.Running());
  }
}

TEST(FileWorker, PausesBetweenBlocks) {
  for (bool stop : {false, true}) {
    StreamOverBytes source(std::make_unique<MemoryByteStream>(Ramp(50000)));
    auto* sinkBytes = new MemoryByteStream;
    StreamOverBytes dest{std::unique_ptr<ByteStream>(sinkBytes)};
    Done done;
    FileWorker worker(source, dest, std::ref(done));
    // Pausing before Start makes sure the worker stops at its first block; pausing afterwards
    // would race with the copy.
    worker.Pause();
    worker.Start();
    while (!worker.Held()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(worker.Position(), 8000);  // held at the gate after the first read
    EXPECT_TRUE(sinkBytes->Bytes().empty());
    EXPECT_FALSE(worker.Running());
    if (stop) {
      worker.RequestStop();  // opens the gate; the block read last is not written
    } else {
      worker.Resume();
    }
    done.Wait();
    worker.WaitFor();
    EXPECT_EQ(worker.End(), stop ? WorkerEnd::Stopped : WorkerEnd::Completed);
    EXPECT_EQ(sinkBytes->Bytes(), stop ? std::vector<std::uint8_t>{} : Ramp(50000));
  }
}

TEST(FileWorker, FailuresEndTheFileAsFailed) {
  struct Case {
    const char* name;
    FailingSink::Fault fault;
    int goodBlocks;
    WorkerEnd end;
    std::string text;
  };
  // The source with 2 good blocks fails on its third read. With 5 good blocks the sink fails
  // first, on the third write, as 16000 bytes are taken by then. Only the raised exception brings
  // a text with it.
  const std::vector<Case> cases = {
      {"read fails", FailingSink::Fault::None, 2, WorkerEnd::ReadFailed, ""},
      {"short write", FailingSink::Fault::Short, 5, WorkerEnd::WriteFailed, ""},
      {"write raises", FailingSink::Fault::Throw, 5, WorkerEnd::WriteFailed, "the disk is full"},
  };
  for (const Case& c : cases) {
    FailingSource source(c.goodBlocks);
    FailingSink sink(c.fault, 16000);
    Done done;
    FileWorker worker(source, sink, std::ref(done));
    worker.Start();
    done.Wait();
    worker.WaitFor();
    EXPECT_EQ(worker.End(), c.end) << c.name;
    EXPECT_EQ(worker.ErrorText(), c.text) << c.name;
  }
}

// Lowering is always granted and reads back; raising it again needs
// CAP_SYS_NICE (or a raised RLIMIT_NICE): refused without, granted with.
TEST(FileWorker, PriorityReadsBackWhatTheThreadHas) {
  StreamOverBytes source(std::make_unique<MemoryByteStream>(Ramp(80000)));
  StreamOverBytes dest(std::make_unique<MemoryByteStream>());
  Done done;
  FileWorker worker(source, dest, std::ref(done));
  // Held at the gate, the thread stays alive for all the level changes below; 80000 bytes could
  // otherwise be copied before they are made.
  worker.Pause();
  worker.Start();
  EXPECT_EQ(worker.Level(), ThreadLevel::Normal);
  for (ThreadLevel level : {ThreadLevel::Lower, ThreadLevel::Lowest, ThreadLevel::Idle}) {
    EXPECT_TRUE(worker.SetLevel(level)) << LevelName(level);
    EXPECT_EQ(worker.Level(), level) << LevelName(level);
  }
  rlimit niceLimit{};
  ASSERT_EQ(getrlimit(RLIMIT_NICE, &niceLimit), 0);
  // With a limit above zero the system may grant a raise even without the capability, so a refusal
  // can be expected only when it is zero.
  if (niceLimit.rlim_cur == 0) {
    // Lasts only for this block: the checks after it need the capability back, if the process had
    // it at all.
    WithoutCapabilities unprivileged({CAP_SYS_NICE});
    ASSERT_TRUE(unprivileged.Ok());
    for (ThreadLevel level : {ThreadLevel::Normal, ThreadLevel::Highest}) {
      EXPECT_FALSE(worker.SetLevel(level)) << LevelName(level);
      EXPECT_EQ(worker.Level(), ThreadLevel::Idle) << LevelName(level);
    }
  }
  if (WithoutCapabilities::Have(CAP_SYS_NICE)) {
    // The thread is at Idle when this begins, so both steps are raises.
    for (ThreadLevel level : {ThreadLevel::Normal, ThreadLevel::Highest}) {
      EXPECT_TRUE(worker.SetLevel(level)) << LevelName(level);
      EXPECT_EQ(worker.Level(), level) << LevelName(level);
    }
  }
  // Without this the worker would stay at the gate and done.Wait() would never return.
  worker.Resume();
  done.Wait();
  EXPECT_EQ(worker.End(), WorkerEnd::Completed);
}

// The level given to Start is taken before the first block: a worker whose
// file is done at once has it too, and a refusal is the system's, never the
// worker's end.
TEST(FileWorker, TheStartLevelIsTakenBeforeTheWork) {
  for (const bool privileged : {true, false}) {
    // An empty list drops nothing, so the first pass runs with whatever the process has. The drop
    // stands before Start because the level is asked for as the worker starts.
    WithoutCapabilities unprivileged(privileged ? std::initializer_list<int>{}
                                                : std::initializer_list<int>{CAP_SYS_NICE});
    ASSERT_TRUE(unprivileged.Ok());
    for (ThreadLevel level : {ThreadLevel::Idle, ThreadLevel::Lowest, ThreadLevel::Highest}) {
      StreamOverBytes source(std::make_unique<MemoryByteStream>());  // nothing to copy
      StreamOverBytes dest(std::make_unique<MemoryByteStream>());
      Done done;
      FileWorker worker(source, dest, std::ref(done));
      worker.Start(level);
      done.Wait();
      worker.WaitFor();
      const bool raise = level == ThreadLevel::Highest;
      // Asked of the system instead of taken from the loop variable, since the test itself may run
      // without the capability.
      const bool mayRaise = WithoutCapabilities::Have(CAP_SYS_NICE);
      if (!raise || mayRaise) {
        EXPECT_FALSE(worker.StartLevelRefused()) << LevelName(level);
        EXPECT_EQ(worker.StartLevel(), level) << LevelName(level);
      } else {
        rlimit niceLimit{};
        ASSERT_EQ(getrlimit(RLIMIT_NICE, &niceLimit), 0);
        if (niceLimit.rlim_cur != 0) continue;
        EXPECT_TRUE(worker.StartLevelRefused());
        EXPECT_EQ(worker.StartLevel(), ThreadLevel::Normal);
      }
    }
  }
}

// A worker whose thread has ended takes no level and refuses none: its
// thread's id, which the system may have given to another thread since, is
// not used.
TEST(FileWorker, AnEndedWorkerRefusesNothing) {
  StreamOverBytes source(std::make_unique<MemoryByteStream>());
  StreamOverBytes dest(std::make_unique<MemoryByteStream>());
  Done done;
  FileWorker worker(source, dest, std::ref(done));
  worker.Start();
  done.Wait();
  worker.WaitFor();
  // True here means that nothing was refused, not that a level was set: Level() still reports
  // Normal afterwards.
  EXPECT_TRUE(worker.SetLevel(ThreadLevel::Lower));
  EXPECT_EQ(worker.Level(), ThreadLevel::Normal);
}

TEST(ThreadPriority, PositionsAndNames) {
  // Positions begin at 2 and run from the highest priority to the lowest. The names are compared
  // letter for letter, so their mixed capitals count.
  const std::vector<std::pair<int, std::string>> table = {
      {2, "TimeCritical"}, {3, "highest"}, {4, "Higher"}, {5, "normal"}, {6, "lower"}, {7, "lowest"}, {8, "idle"},
  };
  for (const auto& [position, name] : table) {
    EXPECT_EQ(LevelName(LevelOfPosition(position)), name) << position;
  }
}

}  // namespace
