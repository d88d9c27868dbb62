// SPDX-License-Identifier: GPL-3.0-or-later
// Ring regions and the FIFO: the wrap of the regions, the end of data, the
// ".Consumed(0)" guard, and one producer with one consumer moving megabytes in
// random block sizes.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TestStreams.h"
#include "stream/Fifo.h"
#include "stream/LibraryError.h"
#include "stream/RingRegion.h"

using namespace ondrix::stream;

namespace {

constexpr std::uint64_t A = 0x10000;  // a buffer address; rings only compute with it

// Whether the thread sleeps in the kernel, as the system shows it in
// /proc/self/task/TID/stat: the state after the name in parentheses.
bool Sleeps(pid_t thread) {
  // Reads the kernel's own view of the thread, because no flag set by the thread could prove that
  // it really waits.
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), {});
  // The name in parentheses may contain parentheses itself, so the last one is searched. The state
  // letter follows after one space, hence the offset of 2. A file that cannot be read gives an
  // empty text and so false.
  const std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
}

// Runs call on a thread of its own and returns once that thread sleeps
// inside it (call has not returned); fails the test when call returns first.
class BlockedCall {
 public:
  // Waits in two steps: first until the thread has published its id, then until it either sleeps
  // or has a result. The second condition keeps the constructor from spinning forever when the
  // call returns at once.
  explicit BlockedCall(std::function<std::int64_t()> call)
      : fThread([this, call] {
          // The id has to be published before the call, since the call may block and the
          // constructor needs the id to watch it.
          fThreadId = gettid();
          // -1 means "not returned yet", so the call must not give -1 itself.
          fResult = call();
        }) {
    pid_t thread = 0;
    while ((thread = fThreadId.load()) == 0) std::this_thread::yield();
    while (!Sleeps(thread) && fResult.load() == -1) std::this_thread::yield();
    EXPECT_EQ(fResult.load(), -1) << "the call returned without waiting";
  }
  // Joins when Result was not called, since destroying a joinable std::thread ends the program.
  // The call must have been released by then, or this waits forever.
  ~BlockedCall() {
    if (fThread.joinable()) fThread.join();
  }
  // Waits for the call to return and gives its result.
  std::int64_t Result() {
    // Result can be called once only: a second join on the same thread throws.
    fThread.join();
    return fResult.load();
  }

 private:
  std::atomic<pid_t> fThreadId{0};
  std::atomic<std::int64_t> fResult{-1};
  // Declared last on purpose: members are initialised in this order, and the thread uses both
  // atomics as soon as it starts.
  std::thread fThread;
};

// Builds a ring of 1024 bytes at A. The region is taken as given, valid or not, so that the tests
// can also build rings that must be refused.
RingRegion Ring(std::uint64_t RegionStart, std::int64_t RegionLength) {
  return MakeRing(MakeRange(A, 1024), MakeRange(RegionStart, RegionLength));
}

}  // namespace

// The region must start inside the buffer even when it is empty, so A + 1024 is refused with
// length 0. Its length may be up to the full 1024 from any start, because it wraps. A buffer
// without bytes is not valid at all.
TEST(Ring, Valid) {
  EXPECT_TRUE(RingValid(Ring(A, 1024)));
  EXPECT_TRUE(RingValid(Ring(A + 1023, 1024)));
  EXPECT_FALSE(RingValid(Ring(A + 1024, 0)));
  EXPECT_FALSE(RingValid(Ring(A - 1, 0)));
  EXPECT_FALSE(RingValid(Ring(A, 1025)));
  EXPECT_FALSE(RingValid(Ring(A, -1)));
  EXPECT_FALSE(RingValid(MakeRing(MakeRange(A, 0), MakeRange(A, 0))));
  EXPECT_THROW(CheckRing(Ring(A, 1025)), LibraryError);
}

// A region that passes the end of the buffer comes apart in two: 100 bytes from offset 1000 are 24
// up to the end and 76 from the start. One that ends exactly at the end stays in one piece, and an
// empty one has none.
TEST(Ring, Split) {
  struct Case {
    std::uint64_t Start;
    std::int64_t Length;
    int Pieces;
    Range First, Second;
  };
  const Case cases[] = {
      {A + 1000, 100, 2, MakeRange(A + 1000, 24), MakeRange(A, 76)},
      {A, 1024, 1, MakeRange(A, 1024), EmptyRange()},
      {A + 500, 0, 0, EmptyRange(), EmptyRange()},
      {A + 1000, 24, 1, MakeRange(A + 1000, 24), EmptyRange()},
      {A + 1023, 1024, 2, MakeRange(A + 1023, 1), MakeRange(A, 1023)},
  };
  for (const Case& c : cases) {
    // Both start with values that no case expects, so a range that RingSplit leaves unwritten is
    // noticed.
    Range first = MakeRange(1, 1), second = MakeRange(1, 1);
    EXPECT_EQ(RingSplit(Ring(c.Start, c.Length), first, second), c.Pieces) << c.Start - A;
    EXPECT_EQ(first.Start, c.First.Start);
    EXPECT_EQ(first.Length, c.First.Length);
    EXPECT_EQ(second.Start, c.Second.Start);
    EXPECT_EQ(second.Length, c.Second.Length);
  }
  Range first, second;
  EXPECT_THROW(RingSplit(Ring(A + 1024, 10), first, second), LibraryError);
}

// Dropping moves the start and shortens the region, extending changes only its length, and
// negative counts undo either. The length must stay between 0 and 1024.
TEST(Ring, DropHeadAndExtendTail) {
  struct Case {
    bool Drop;  // RingDropHead, else RingExtendTail
    std::uint64_t Start;
    std::int64_t Length, N;
    bool Raises;
    std::uint64_t StartAfter;
    std::int64_t LengthAfter;
  };
  // Taking back 20 from offset 10 gives -10, which wraps to 1014, and the length grows from 100 to
  // 120. With 1000 bytes in the region 24 more fill the ring, so -24 passes and -25 raises.
  const Case cases[] = {
      {true, A + 1000, 100, 24, false, A, 76},  // reaches the end: continues at the start
      {true, A + 1000, 100, 30, false, A + 6, 70},
      {true, A + 1000, 100, 101, true, A + 1000, 100},
      {true, A + 10, 100, -20, false, A + 1014, 120},  // taken back across the start
      {true, A + 10, 1000, -24, false, A + 1010, 1024},
      {true, A + 10, 1000, -25, true, A + 10, 1000},
      {true, A + 10, 5, 0, false, A + 10, 5},
      {false, A + 1000, 100, 924, false, A + 1000, 1024},
      {false, A + 1000, 100, 925, true, A + 1000, 100},
      {false, A + 1000, 100, -100, false, A + 1000, 0},
      {false, A + 1000, 100, -101, true, A + 1000, 100},
  };
  for (const Case& c : cases) {
    RingRegion ring = Ring(c.Start, c.Length);
    auto apply = [&] { c.Drop ? RingDropHead(ring, c.N) : RingExtendTail(ring, c.N); };
    if (c.Raises)
      EXPECT_THROW(apply(), LibraryError) << c.Drop << " " << c.N;
    else
      EXPECT_NO_THROW(apply()) << c.Drop << " " << c.N;
    // Checked after a raise too: for those cases the expected values are the old ones, so a
    // refused call must leave the ring unchanged.
    EXPECT_EQ(ring.Region.Start, c.StartAfter) << c.Drop << " " << c.N;
    EXPECT_EQ(ring.Region.Length, c.LengthAfter) << c.Drop << " " << c.N;
    EXPECT_EQ(ring.Buffer.Length, 1024);
  }
}

// Zero, negative and small requests are raised to 1024; a larger one is taken exactly as given and
// not rounded.
TEST(FIFO, CapacityIsAtLeast1024) {
  EXPECT_EQ(Fifo(0).Capacity(), 1024);
  EXPECT_EQ(Fifo(500).Capacity(), 1024);
  EXPECT_EQ(Fifo(-5).Capacity(), 1024);
  EXPECT_EQ(Fifo(5000).Capacity(), 5000);
}

// Putting and getting 1000 bytes empties the FIFO but leaves its position at 1000. The next 100
// bytes therefore cross the end of the buffer.
TEST(FIFO, StoredBytesWrapAroundTheBuffer) {
  Fifo fifo(1024);
  const auto bytes = Pattern(1100);
  std::vector<std::uint8_t> got(1000);
  ASSERT_EQ(fifo.Put(MakeBlock(bytes.data(), 1000)), 1000);
  ASSERT_EQ(fifo.Get(MakeBlock(got.data(), 1000)), 1000);
  ASSERT_EQ(fifo.Put(MakeBlock(bytes.data() + 1000, 100)), 100);

  const RingRegion data = fifo.GetDataRing();
  Range first, second;
  ASSERT_EQ(RingSplit(data, first, second), 2);
  EXPECT_EQ(first.Start, data.Buffer.Start + 1000);
  EXPECT_EQ(first.Length, 24);
  EXPECT_EQ(second.Start, data.Buffer.Start);
  EXPECT_EQ(second.Length, 76);
  EXPECT_EQ(fifo.GetFreeRing().Region.Length, 1024 - 100);

  got.assign(100, 0);
  EXPECT_EQ(fifo.Get(MakeBlock(got.data(), 100)), 100);
  // The reader gets the two pieces as one run of bytes and sees nothing of the wrap.
  EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin() + 1000));
}

// Put waits only when there is no space at all. With some space it stores what fits and returns
// that count, so a producer has to call again for the rest.
TEST(FIFO, PutWaitsForSpace) {
  Fifo fifo(1024);
  const auto bytes = Pattern(3000);
  ASSERT_EQ(fifo.Put(MakeBlock(bytes.data(), 2000)), 1024);
  // The FIFO is full: the producer sleeps in Put until the Get below.
  BlockedCall producer([&] { return fifo.Put(MakeBlock(bytes.data() + 1024, 976)); });
  std::vector<std::uint8_t> got(1000);
  ASSERT_EQ(fifo.Get(MakeBlock(got.data(), 1000)), 1000);
  const std::int64_t stored = producer.Result();
  // How much the woken producer stores is not fixed: at least one byte, at most the 976 it
  // offered. The rest of the test works with the count it reports.
  EXPECT_GT(stored, 0);
  EXPECT_LE(stored, 976);
  std::vector<std::uint8_t> rest(2000);
  // 24 bytes of the first Put are still there, and those the producer stored come behind them.
  // Together they must continue the pattern at byte 1000.
  ASSERT_EQ(fifo.Get(MakeBlock(rest.data(), 24 + stored)), 24 + stored);
  EXPECT_TRUE(std::equal(rest.begin(), rest.begin() + 24 + stored, bytes.begin() + 1000));
}

// Get waits only while the FIFO is empty and no end is signalled. It then returns what is there,
// 200 of the 300 bytes asked for, without waiting for more.
TEST(FIFO, GetWaitsForDataAndDeliversEverythingBeforeTheEnd) {
  Fifo fifo(1024);
  const auto bytes = Pattern(300);
  std::vector<std::uint8_t> got(300);
  // The FIFO is empty: the consumer sleeps in Get until the Put below.
  BlockedCall consumer([&] { return fifo.Get(MakeBlock(got.data(), 300)); });
  ASSERT_EQ(fifo.Put(MakeBlock(bytes.data(), 200)), 200);
  ASSERT_EQ(consumer.Result(), 200);
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + 200, bytes.begin()));

  ASSERT_EQ(fifo.Put(MakeBlock(bytes.data() + 200, 100)), 100);
  // The signal does not discard what is stored: the 100 bytes still come out as 60 and 40, and
  // only then does Get return 0.
  fifo.SignalEndOfData();
  EXPECT_EQ(fifo.Get(MakeBlock(got.data(), 60)), 60);
  EXPECT_EQ(fifo.Get(MakeBlock(got.data() + 60, 300)), 40);
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + 100, bytes.begin() + 200));
  EXPECT_EQ(fifo.Get(MakeBlock(got.data(), 300)), 0);
  // The end is a lasting state, so asking again gives 0 again and does not block.
  EXPECT_EQ(fifo.Get(MakeBlock(got.data(), 300)), 0);
}

// After the signal Put no longer waits. It stores 1000, then the 24 that still fit, and returns 0
// on a full FIFO, where it would have slept before.
TEST(FIFO, PutAfterTheEndStoresWhileThereIsSpace) {
  Fifo fifo(1024);
  const auto bytes = Pattern(2000);
  fifo.SignalEndOfData();
  EXPECT_EQ(fifo.Put(MakeBlock(bytes.data(), 1000)), 1000);
  EXPECT_EQ(fifo.Put(MakeBlock(bytes.data(), 1000)), 24);
  EXPECT_EQ(fifo.Put(MakeBlock(bytes.data(), 1000)), 0);
}

TEST(FIFO, PutOfNothingSignalsTheEnd) {
  Fifo fifo(1024);
  std::uint8_t byte = 0;
  EXPECT_EQ(fifo.Put(MakeBlock(&byte, 0)), 0);
  EXPECT_EQ(fifo.Get(MakeBlock(&byte, 1)), 0);  // would block forever if the end were lost
}

TEST(FIFO, GetIntoAnEmptyBlockRaisesConsumedZero) {
  Fifo fifo(1024);
  const auto bytes = Pattern(10);
  ASSERT_EQ(fifo.Put(MakeBlock(bytes.data(), 10)), 10);
  std::uint8_t got[10];
  // Caught by hand and not with EXPECT_THROW, because the message is compared too.
  try {
    fifo.Get(MakeBlock(got, 0));
    FAIL() << "Get into an empty block must raise";
  } catch (const LibraryError& e) {
    EXPECT_STREQ(e.what(), "TDSFIFO.Consumed(0)");
  }
  // The refused call took nothing: all 10 bytes are still there, in order.
  EXPECT_EQ(fifo.Get(MakeBlock(got, 10)), 10);
  EXPECT_TRUE(std::equal(got, got + 10, bytes.begin()));
}

namespace {

// Answers every read and write with a fixed count (0 or -1), or reads from
// and writes to memory when Answer is positive.
class FixedAnswerStream : public Stream {
 public:
  explicit FixedAnswerStream(std::int64_t Answer) : fAnswer(Answer) {}
  // Neither call touches the block; only the count it returns matters to the FIFO.
  std::int64_t Read(const MemoryBlock&) override { return fAnswer; }
  std::int64_t Write(const MemoryBlock&) override { return fAnswer; }

 private:
  std::int64_t fAnswer;
};

}  // namespace

// A source that fails with -1 is treated like one at its end: PutFromStream returns 0 without
// raising, and the consumer sees the end of data.
TEST(FIFO, PutFromAStreamThatDeliversNothingSignalsTheEnd) {
  for (std::int64_t answer : {0, -1}) {
    Fifo fifo(1024);
    FixedAnswerStream source(answer);
    EXPECT_EQ(fifo.PutFromStream(source, 1024), 0) << answer;
    std::uint8_t byte;
    EXPECT_EQ(fifo.Get(MakeBlock(&byte, 1)), 0) << answer;
  }
}

// The writing side is strict where the reading side is not: a sink that takes 0 or -1 bytes
// raises. No byte counts as consumed until the sink has accepted it, so all 50 can still be read.
TEST(FIFO, GetToAStreamThatTakesNothingRaisesAndKeepsTheBytes) {
  for (std::int64_t answer : {0, -1}) {
    Fifo fifo(1024);
    const auto bytes = Pattern(50);
    ASSERT_EQ(fifo.Put(MakeBlock(bytes.data(), 50)), 50);
    FixedAnswerStream sink(answer);
    try {
      fifo.GetToStream(sink, 1024);
      FAIL() << "GetToStream must raise";
    } catch (const LibraryError& e) {
      EXPECT_STREQ(e.what(), "TDSFIFO.Consumed(0)");
    }
    std::vector<std::uint8_t> got(50);
    EXPECT_EQ(fifo.Get(MakeBlock(got.data(), 50)), 50);
    EXPECT_EQ(got, bytes);
  }
}

// One call fills or empties both pieces of a wrapped region, up to the count given. The source
// holds 2000 bytes, so the third transfer is limited by the free space: 1024 - 10 - 100 = 914.
TEST(FIFO, StreamTransfersGoAroundTheWrapAndHonourMaxCount) {
  Fifo fifo(1024);
  const auto bytes = Pattern(3000);
  std::vector<std::uint8_t> scratch(1000);
  ASSERT_EQ(fifo.Put(MakeBlock(bytes.data(), 1000)), 1000);
  ASSERT_EQ(fifo.Get(MakeBlock(scratch.data(), 1000)), 1000);

  // Free space now runs from 1000 to the end and on from the start.
  MemoryDSStream source(std::vector<std::uint8_t>(bytes.begin() + 1000, bytes.end()));
  EXPECT_EQ(fifo.PutFromStream(source, 10), 10);
  EXPECT_EQ(fifo.PutFromStream(source, 100), 100);   // 14 at the end, 86 at the start
  EXPECT_EQ(fifo.PutFromStream(source, 5000), 914);  // the rest of the free space

  MemoryDSStream sink;
  EXPECT_EQ(fifo.GetToStream(sink, 7), 7);
  // 1024 stored bytes less the 7 already taken; asking for 5000 is no error.
  EXPECT_EQ(fifo.GetToStream(sink, 5000), 1017);
  EXPECT_TRUE(std::equal(sink.Bytes().begin(), sink.Bytes().end(), bytes.begin() + 1000));
  EXPECT_EQ(sink.Bytes().size(), 1024u);
}

// Does not wait for the thread to fall asleep: whether the signal comes before or during the call,
// the result must be 0.
TEST(FIFO, EndOfDataReleasesABlockedProducerAndConsumer) {
  {
    Fifo fifo(1024);
    const auto bytes = Pattern(1024);
    ASSERT_EQ(fifo.Put(MakeBlock(bytes.data(), 1024)), 1024);
    // Starts at -1, so that a thread that never stored a result is not mistaken for one that got
    // 0.
    std::atomic<std::int64_t> stored{-1};
    std::thread producer([&] { stored = fifo.Put(MakeBlock(bytes.data(), 10)); });
    fifo.SignalEndOfData();
    producer.join();
    EXPECT_EQ(stored.load(), 0);
  }
  {
    Fifo fifo(1024);
    std::uint8_t byte;
    std::atomic<std::int64_t> taken{-1};
    std::thread consumer([&] { taken = fifo.Get(MakeBlock(&byte, 1)); });
    fifo.SignalEndOfData();
    consumer.join();
    EXPECT_EQ(taken.load(), 0);
  }
}

namespace {

// Reads or writes memory in blocks of random size, as a busy stream would.
class RandomBlockStream : public Stream {
 public:
  // The caller passes the seed, so the sequence of block sizes is the same in every run with the
  // same library.
  RandomBlockStream(std::vector<std::uint8_t> Bytes, std::uint32_t Seed) : fBytes(std::move(Bytes)), fRandom(Seed) {}
  std::int64_t Read(const MemoryBlock& Block) override {
    // A stream may deliver fewer bytes only at its end: this one does so
    // inside its data too, which the FIFO must take as an ordinary read.
    const std::int64_t left = static_cast<std::int64_t>(fBytes.size()) - fPosition;
    // Next gives at least 1, so for a block with room the count is 0 only when no bytes are left.
    // The FIFO takes 0 as the end of data, so a 0 earlier would cut the transfer short.
    const std::int64_t n = std::min({Block.Length, left, Next()});
    std::copy_n(fBytes.begin() + fPosition, n, Block.Data());
    fPosition += n;
    return n;
  }
  std::int64_t Write(const MemoryBlock& Block) override {
    // Often takes less than offered, so the FIFO must keep the remainder for its next write. It
    // takes at least one byte of any block that is not empty, since a count of 0 would make
    // GetToStream raise.
    const std::int64_t n = std::min(Block.Length, Next());
    fBytes.insert(fBytes.end(), Block.Data(), Block.Data() + n);
    return n;
  }
  const std::vector<std::uint8_t>& Bytes() const { return fBytes; }

 private:
  std::int64_t Next() { return std::uniform_int_distribution<std::int64_t>(1, 3000)(fRandom); }
  std::vector<std::uint8_t> fBytes;
  std::int64_t fPosition = 0;
  std::mt19937 fRandom;
};

struct TransferCase {
  // The cases include 1500 and 4099, so that the wrap is also tested where the capacity is no
  // power of two.
  std::int64_t Capacity;
  bool ThroughStreams;  // PutFromStream and GetToStream, else Put and Get
};

}  // namespace

class FIFOTransfer : public ::testing::TestWithParam<TransferCase> {};

// One thread puts and this one gets, both in random sizes. Blocks of up to 5000 bytes exceed most
// of the capacities, so partial transfers and waiting on both sides are part of the run.
TEST_P(FIFOTransfer, EveryByteArrivesInOrder) {
  const TransferCase c = GetParam();
  // 6 MiB, or 6291456 bytes: 6144 times around the smallest FIFO and 96 times around the largest.
  const std::size_t total = 6 << 20;
  const auto bytes = Pattern(total, static_cast<std::uint32_t>(c.Capacity));
  Fifo fifo(c.Capacity);
  std::vector<std::uint8_t> received;
  received.reserve(total);

  // The lambda works on this function's locals by reference, so the thread is joined below before
  // they go out of scope.
  std::thread producer([&] {
    if (c.ThroughStreams) {
      RandomBlockStream source(bytes, 1);
      // The call that finds the source at its end returns 0 and signals the end of data as well,
      // so this branch needs no signal of its own.
      while (fifo.PutFromStream(source, fifo.Capacity()) != 0) {
      }
      return;
    }
    std::mt19937 random(2);
    std::size_t sent = 0;
    while (sent < total) {
      const std::size_t n =
          std::min<std::size_t>(std::uniform_int_distribution<std::size_t>(1, 5000)(random), total - sent);
      const std::int64_t stored = fifo.Put(MakeBlock(bytes.data() + sent, static_cast<std::int64_t>(n)));
      ASSERT_GT(stored, 0);
      // Only the bytes actually stored are counted; the rest of the block is offered again in the
      // next round.
      sent += static_cast<std::size_t>(stored);
    }
    fifo.Put(MakeBlock(nullptr, 0));  // the end of data
  });

  if (c.ThroughStreams) {
    // Starts without bytes, so in the end it holds exactly what the FIFO delivered.
    RandomBlockStream sink({}, 3);
    while (fifo.GetToStream(sink, fifo.Capacity()) != 0) {
    }
    received = sink.Bytes();
  } else {
    std::mt19937 random(4);
    std::vector<std::uint8_t> block(5000);
    for (;;) {
      const std::int64_t n = std::uniform_int_distribution<std::int64_t>(1, 5000)(random);
      const std::int64_t taken = fifo.Get(MakeBlock(block.data(), n));
      // 0 comes only after the end was signalled and the FIFO is empty, so no byte can be left
      // behind.
      if (taken == 0) break;
      received.insert(received.end(), block.begin(), block.begin() + taken);
    }
  }
  producer.join();
  // Compared first, so that lost or doubled bytes show up as a difference in size.
  ASSERT_EQ(received.size(), total);
  // Compared inside EXPECT_TRUE, so that a failure prints the message and not megabytes of bytes.
  EXPECT_TRUE(received == bytes) << "bytes lost, doubled or out of order";
}

INSTANTIATE_TEST_SUITE_P(Sizes, FIFOTransfer,
                         ::testing::Values(TransferCase{1024, false}, TransferCase{1500, false},
                                           TransferCase{65536, false}, TransferCase{1024, true},
                                           TransferCase{4099, true}, TransferCase{65536, true}),
                         [](const ::testing::TestParamInfo<TransferCase>& info) {
                           // The capacities repeat between the two modes, so the suffix is needed
                           // for unique names: 1024_blocks and 1024_streams.
                           return std::to_string(info.param.Capacity) +
                                  (info.param.ThroughStreams ? "_streams" : "_blocks");
                         });
