// SPDX-License-Identifier: GPL-3.0-or-later
// Thread streams in both directions: what the user sees, what reaches the
// inner stream, and that nothing hangs or escapes when the inner stream fails.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "TestStreams.h"
#include "stream/LibraryError.h"
#include "stream/StreamFormat.h"
#include "stream/ThreadStream.h"

using namespace ondrix::stream;

namespace {

// A gate one thread waits at until another opens it.
class Gate {
 public:
  // The flag changes under the mutex, so a thread that has just found the gate closed cannot miss
  // the notification before it sleeps. A gate never closes again.
  void Open() {
    std::lock_guard<std::mutex> hold(fLock);
    fOpen = true;
    fChanged.notify_all();
  }
  void Pass() {
    std::unique_lock<std::mutex> hold(fLock);
    // Testing the flag covers spurious wake-ups and a gate opened before anyone arrived, in which
    // case this returns at once.
    fChanged.wait(hold, [this] { return fOpen; });
  }

 private:
  std::mutex fLock;
  std::condition_variable fChanged;
  bool fOpen = false;
};

// What the inner stream does once its limit is reached. None answers 0, which a reader takes as
// the end of data and a writer as a failure, because nothing was accepted.
enum class Failure { None, MinusOne, Throw };

// An inner stream over memory that, after Limit bytes, fails as told; it may
// first wait at a gate, so a test can hold the copy thread while the user
// blocks. Its byte counts are read from the test's thread while the copy
// thread works, hence atomic.
class InnerStream : public Stream {
 public:
  // The default limit is out of reach, so such a stream never fails. The gate is borrowed and must
  // outlive the copy thread that may wait at it.
  explicit InnerStream(std::vector<std::uint8_t> Bytes = {}, std::size_t Limit = SIZE_MAX, Failure How = Failure::None,
                       Gate* BeforeFailing = nullptr)
      : fBytes(std::move(Bytes)), fLimit(Limit), fHow(How), fGate(BeforeFailing) {}
  ~InnerStream() override { Destroyed = true; }

  std::int64_t Read(const MemoryBlock& Block) override {
    if (fDone >= fLimit) return Fail();
    // Stops at whichever comes first: the block's end, the last byte held or the limit. With 50000
    // bytes and a limit of 30000, the reads add up to exactly 30000 and the next call fails.
    // Without a limit in the way, n becomes 0 once the bytes run out, which is the normal end. The
    // subtraction needs fDone to stay within fBytes, so use one object for reading or for writing,
    // not both.
    const std::size_t n = std::min({static_cast<std::size_t>(Block.Length), fBytes.size() - fDone, fLimit - fDone});
    std::copy_n(fBytes.begin() + static_cast<std::ptrdiff_t>(fDone), n, Block.Data());
    fDone += n;
    // Published after the copy, so a test that sees the count knows those bytes have been handled.
    Moved = fDone;
    return static_cast<std::int64_t>(n);
  }
  std::int64_t Write(const MemoryBlock& Block) override {
    if (fDone >= fLimit) return Fail();
    // The call that crosses the limit is a short write: it takes what still fits, and only the
    // next call fails.
    const std::size_t n = std::min(static_cast<std::size_t>(Block.Length), fLimit - fDone);
    fBytes.insert(fBytes.end(), Block.Data(), Block.Data() + n);
    fDone += n;
    Moved = fDone;
    return static_cast<std::int64_t>(n);
  }
  StreamFormat* GetFormat() override { return &fFormat; }

  // Read only after the thread stream has finished with this stream.
  const std::vector<std::uint8_t>& Bytes() const { return fBytes; }
  std::atomic<std::size_t> Moved{0};
  bool Destroyed = false;

 private:
  class Format : public StreamFormat {
    std::unique_ptr<AssignableRecord> Create() const override { return std::make_unique<Format>(); }
  };

  // Reached only after the limit, so while a thread is held at the gate, Moved already equals the
  // limit. The gate comes before the choice of failure, which lets the test decide when any of the
  // three happens.
  std::int64_t Fail() {
    if (fGate != nullptr) fGate->Pass();
    if (fHow == Failure::Throw) throw std::runtime_error("inner stream failed");
    return fHow == Failure::MinusOne ? -1 : 0;
  }

  std::vector<std::uint8_t> fBytes;
  std::size_t fLimit;
  Failure fHow;
  Gate* fGate;
  std::size_t fDone = 0;
  Format fFormat;
};

// Reads until an answer of 0 or less and keeps only the n bytes each read delivered, so short
// reads are fine. LastAnswer tells the two endings apart: 0 for the end of data, -1 for a failure.
std::vector<std::uint8_t> ReadAll(Stream& S, std::size_t BlockSize, std::int64_t* LastAnswer = nullptr) {
  std::vector<std::uint8_t> all, block(BlockSize);
  for (;;) {
    const std::int64_t n = S.Read(MakeBlock(block.data(), static_cast<std::int64_t>(BlockSize)));
    if (n <= 0) {
      if (LastAnswer != nullptr) *LastAnswer = n;
      return all;
    }
    all.insert(all.end(), block.begin(), block.begin() + n);
  }
}

}  // namespace

TEST(ThreadStream, ReaderGathersAcrossTheFIFO) {
  const auto bytes = Pattern(10000);
  InnerStream inner(bytes);
  auto reader = ThreadStream::CreateReader(inner, 1024);
  std::vector<std::uint8_t> got(8000);
  // The request is nearly eight times the FIFO's capacity, so one Read has to collect several
  // fillings before it returns. The second call gets the 2000 bytes left of 10000, and the third
  // reports the end.
  EXPECT_EQ(reader->Read(MakeBlock(got.data(), 8000)), 8000);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin()));
  EXPECT_EQ(reader->Read(MakeBlock(got.data(), 8000)), 2000);
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + 2000, bytes.begin() + 8000));
  EXPECT_EQ(reader->Read(MakeBlock(got.data(), 8000)), 0);
  EXPECT_TRUE(reader->Finish());
}

TEST(ThreadStream, ReaderOverAnEmptyOrFailingStream) {
  struct Case {
    Failure How;
    std::int64_t FirstRead;
  };
  // A failing inner stream is reported as a failure, not as an end.
  for (const Case& c : {Case{Failure::None, 0}, Case{Failure::MinusOne, -1}, Case{Failure::Throw, -1}}) {
    // A limit of 0 makes the very first inner Read take the failure path, before any byte has
    // moved.
    InnerStream inner({}, 0, c.How);
    auto reader = ThreadStream::CreateReader(inner, 1024);
    std::uint8_t byte;
    EXPECT_EQ(reader->Read(MakeBlock(&byte, 1)), c.FirstRead) << int(c.How);
    EXPECT_EQ(reader->Finish(), c.How == Failure::None);
    // An answer of -1 from the inner stream makes Finish fail but leaves no exception behind; only
    // a thrown one is kept for the user.
    EXPECT_EQ(reader->FatalException() != nullptr, c.How == Failure::Throw);
  }
}

TEST(ThreadStream, ReaderDeliversEverythingBeforeAFailure) {
  for (Failure how : {Failure::MinusOne, Failure::Throw}) {
    const auto bytes = Pattern(50000);
    InnerStream inner(bytes, 30000, how);
    auto reader = ThreadStream::CreateReader(inner, 4096);
    std::int64_t last = 0;
    // 777 does not divide 30000: after 38 full blocks 474 bytes remain. They must arrive as a
    // short read before the failure is reported, or the comparison below comes out short.
    const auto got = ReadAll(*reader, 777, &last);
    EXPECT_EQ(got, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 30000));
    EXPECT_EQ(last, -1);
    EXPECT_FALSE(reader->Finish());
  }
}

TEST(ThreadStream, WriterDeliversEveryByteBeforeDestructionReturns) {
  const auto bytes = Pattern(8000);
  // Declared outside the block because the writer's destructor still sends data to it.
  InnerStream inner;
  {
    auto writer = ThreadStream::CreateWriter(inner, 1024);
    EXPECT_EQ(writer->Write(MakeBlock(bytes.data(), 8000)), 8000);
    // All but what the FIFO holds has gone on already.
    EXPECT_GE(inner.Moved.load(), 8000u - 1024u);
  }
  // Reading the bytes without a lock is allowed here, since the destructor has ended the copy
  // thread.
  EXPECT_EQ(inner.Bytes(), bytes);
  EXPECT_FALSE(inner.Destroyed);
}

TEST(ThreadStream, DefaultsAndTheInnerFormat) {
  InnerStream inner(Pattern(10));
  // A size of 0 selects the default capacity, checked on the next line.
  auto reader = ThreadStream::CreateReader(inner, 0);
  EXPECT_EQ(reader->FIFO().Capacity(), 1024);
  EXPECT_EQ(reader->GetPosition(), -1);
  EXPECT_FALSE(reader->Seek(SeekFromBeginning(0)));
  EXPECT_EQ(reader->GetSize(), -1);
  // The same object, not a copy: the thread stream passes on the inner stream's format.
  EXPECT_EQ(reader->GetFormat(), inner.GetFormat());
  EXPECT_THROW(reader->SetFormat(nullptr), LibraryError);
  std::uint8_t byte = 0;
  EXPECT_EQ(reader->Write(MakeBlock(&byte, 1)), -1) << "a reader is never written";

  auto writer = ThreadStream::CreateWriter(inner, 100);
  EXPECT_EQ(writer->Read(MakeBlock(&byte, 1)), -1) << "a writer is never read";
}

TEST(ThreadStream, EmptyBlocksLeaveTheFIFOAlone) {
  const auto bytes = Pattern(100);
  InnerStream inner;
  {
    auto writer = ThreadStream::CreateWriter(inner, 1024);
    // An empty Put would signal the end of data; the thread stream must
    // not pass the empty block on.
    EXPECT_EQ(writer->Write(MakeBlock(bytes.data(), 0)), 0);
    EXPECT_EQ(writer->Write(MakeBlock(bytes.data(), 100)), 100);
    // The 100 bytes fit in the FIFO, so the Write may return before any has reached the inner
    // stream. Finish is what waits for them.
    EXPECT_TRUE(writer->Finish());
    EXPECT_EQ(writer->Write(MakeBlock(bytes.data(), 1)), -1) << "no thread is left to write it";
  }
  EXPECT_EQ(inner.Bytes(), bytes);

  InnerStream source(bytes);
  auto reader = ThreadStream::CreateReader(source, 1024);
  // An answer of 0 for an empty request does not mean the end of data; the full read that follows
  // still gets all 100 bytes.
  EXPECT_EQ(reader->Read(MakeBlock(nullptr, 0)), 0);
  EXPECT_EQ(ReadAll(*reader, 64), bytes);
}

TEST(ThreadStream, DestructionEndsACopyThreadThatIsWaiting) {
  // A reader whose user stopped early: the copy thread waits for space.
  InnerStream big(Pattern(100000));
  {
    auto reader = ThreadStream::CreateReader(big, 1024);
    std::uint8_t byte;
    ASSERT_EQ(reader->Read(MakeBlock(&byte, 1)), 1);
  }
  // Destruction abandoned the rest instead of draining the source: one byte was taken, and the
  // FIFO could hold only a little more.
  EXPECT_LT(big.Moved.load(), 100000u);
  EXPECT_FALSE(big.Destroyed);

  // Destroyed right after construction, in both directions.
  { auto reader = ThreadStream::CreateReader(big, 1024); }
  InnerStream sink;
  { auto writer = ThreadStream::CreateWriter(sink, 1024); }
  EXPECT_TRUE(sink.Bytes().empty());
}

TEST(ThreadStream, FailingWriterReleasesAUserBlockedOnAFullFIFO) {
  for (Failure how : {Failure::MinusOne, Failure::None, Failure::Throw}) {
    const auto bytes = Pattern(20000);
    Gate gate;
    // Takes 3000 bytes, then holds the copy thread at the gate, then fails
    // (taking nothing counts as failing too).
    InnerStream inner({}, 3000, how, &gate);
    auto writer = ThreadStream::CreateWriter(inner, 1024);
    // No Write answers -2, so this value would show that the call never returned.
    std::atomic<std::int64_t> written{-2};
    std::thread user([&] { written = writer->Write(MakeBlock(bytes.data(), 20000)); });
    // The user fills the FIFO and blocks; then the inner stream fails.
    while (inner.Moved.load() < 3000) std::this_thread::yield();
    // The inner stream has now taken its 3000 bytes, and the copy thread can get no further than
    // the gate. Opening it lets the failure happen, which must free the user; otherwise the join
    // below would hang.
    gate.Open();
    user.join();
    // Bytes count as written once the FIFO has them, so the answer may exceed the 3000 that
    // reached the inner stream. It stays below 20000 because the remainder never fitted.
    EXPECT_GE(written.load(), 3000) << int(how);
    EXPECT_LT(written.load(), 20000) << int(how);
    EXPECT_FALSE(writer->Finish()) << int(how);
    EXPECT_EQ(writer->Write(MakeBlock(bytes.data(), 10)), -1);
    ASSERT_TRUE(writer->FatalException() != nullptr);
    // Unlike a reader, a writer keeps an exception even when the inner stream merely answered -1
    // or 0: the library raises its own. In the Throw case the stored exception is the inner
    // stream's, so its text is not checked here.
    if (how != Failure::Throw) {
      try {
        std::rethrow_exception(writer->FatalException());
      } catch (const LibraryError& e) {
        EXPECT_STREQ(e.what(), "TDSFIFO.Consumed(0)");
      }
    }
    EXPECT_EQ(inner.Bytes(), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 3000));
  }
}

TEST(ThreadStream, FailingReaderReleasesAUserBlockedOnAnEmptyFIFO) {
  // None is left out, because an answer of 0 is a proper end for a reader.
  for (Failure how : {Failure::MinusOne, Failure::Throw}) {
    const auto bytes = Pattern(5000);
    Gate gate;
    // The limit equals the number of bytes, so all data gets through and the failure strikes where
    // the end would have been.
    InnerStream inner(bytes, 5000, how, &gate);
    auto reader = ThreadStream::CreateReader(inner, 1024);
    std::vector<std::uint8_t> got(5000);
    std::atomic<std::int64_t> first{-2}, second{-2};
    std::thread user([&] {
      first = reader->Read(MakeBlock(got.data(), 5000));  // 5000, once the thread has read them all
      second = reader->Read(MakeBlock(got.data(), 10));   // blocks on the empty FIFO
    });
    while (inner.Moved.load() < 5000) std::this_thread::yield();
    gate.Open();
    user.join();
    EXPECT_EQ(first.load(), 5000);
    EXPECT_EQ(second.load(), -1);
    EXPECT_FALSE(reader->Finish());
  }
}

namespace {

struct BulkCase {
  std::int64_t FIFOSize;
  std::size_t Bytes;
};

}  // namespace

class ThreadStreamBulk : public ::testing::TestWithParam<BulkCase> {};

TEST_P(ThreadStreamBulk, ReadAheadKeepsEveryByteInOrder) {
  const BulkCase c = GetParam();
  const auto bytes = Pattern(c.Bytes, 7);
  InnerStream inner(bytes);
  auto reader = ThreadStream::CreateReader(inner, c.FIFOSize);
  // A fixed seed repeats the same block sizes on each run, so a failure can be reproduced.
  std::mt19937 random(11);
  std::vector<std::uint8_t> got, block(20000);
  for (;;) {
    // Sizes run from far below to far above the smaller FIFOs. The lower bound must stay above 0,
    // since an empty read answers 0 and would end the loop early.
    const std::int64_t n = std::uniform_int_distribution<std::int64_t>(1, 20000)(random);
    const std::int64_t r = reader->Read(MakeBlock(block.data(), n));
    if (r <= 0) break;
    got.insert(got.end(), block.begin(), block.begin() + r);
  }
  // The loop also stops on -1, so this is what proves that it ended at the end of data.
  EXPECT_TRUE(reader->Finish());
  ASSERT_EQ(got.size(), bytes.size());
  EXPECT_TRUE(got == bytes);
}

TEST_P(ThreadStreamBulk, WriteBehindKeepsEveryByteInOrder) {
  const BulkCase c = GetParam();
  const auto bytes = Pattern(c.Bytes, 9);
  InnerStream inner;
  {
    auto writer = ThreadStream::CreateWriter(inner, c.FIFOSize);
    std::mt19937 random(13);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const std::size_t n =
          std::min<std::size_t>(std::uniform_int_distribution<std::size_t>(1, 20000)(random), bytes.size() - sent);
      // A short write counts as a failure; sent may only advance by blocks accepted in full.
      ASSERT_EQ(writer->Write(MakeBlock(bytes.data() + sent, static_cast<std::int64_t>(n))),
                static_cast<std::int64_t>(n));
      sent += n;
    }
  }
  // Checked after the block, once the writer's destructor has emptied the FIFO into the inner
  // stream.
  ASSERT_EQ(inner.Bytes().size(), bytes.size());
  EXPECT_TRUE(inner.Bytes() == bytes);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ThreadStreamBulk,
                         ::testing::Values(BulkCase{1024, 4 << 20}, BulkCase{3001, 4 << 20},
                                           BulkCase{1 << 16, 8 << 20}),
                         [](const ::testing::TestParamInfo<BulkCase>& info) {
                           // Shifting back by 20 turns bytes into MiB, giving names such as
                           // fifo3001_4MiB. The names must differ and may hold only letters,
                           // digits and underscores.
                           return "fifo" + std::to_string(info.param.FIFOSize) + "_" +
                                  std::to_string(info.param.Bytes >> 20) + "MiB";
                         });
