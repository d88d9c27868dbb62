// SPDX-License-Identifier: GPL-3.0-or-later
// The stream contract of the base, the child and combined streams, the
// adapters both ways, the memory and file streams, and the root classes.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestStreams.h"
#include "stream/BytesOverStream.h"
#include "stream/ChildStream.h"
#include "stream/ConversionError.h"
#include "stream/FileByteStream.h"
#include "stream/LibraryError.h"
#include "stream/StreamChain.h"
#include "stream/StreamFormat.h"

using namespace ondrix::stream;

namespace {

// The tests run the stream classes against small helper streams and compare answers, positions and
// bytes. Calls travel downwards: a child stream turns a position in its window into a parent
// offset, a chain hands calls to its last link, and the adapters translate between Stream and
// ByteStream. Reads and writes return a byte count, 0 for nothing left and -1 for failure, whereas
// misuse raises LibraryError. This class overrides nothing and so shows the base answers. The last
// part checks how format records assign and clone each other, with ConversionError for pairs that
// do not fit.
class NothingStream : public Stream {};

// A link that records every call it gets, and its destruction, in a shared log.
class ProbeLink : public Stream {
 public:
  ProbeLink(std::string Name, std::vector<std::string>& Log) : fName(std::move(Name)), fLog(Log) {}
  ~ProbeLink() override { fLog.push_back(fName + ".destroy"); }
  std::int64_t GetPosition() override { return Note("position", 42); }
  StreamFormat* GetFormat() override {
    Note("format", 0);
    return nullptr;
  }
  std::int64_t Read(const MemoryBlock& Block) override { return Note("read", Block.Length); }
  std::int64_t Write(const MemoryBlock& Block) override { return Note("write", Block.Length); }
  // True only for offset 3, so a test can see both answers come through the chain.
  bool Seek(const SeekRequest& S) override { return Note("seek", S.Offset) == 3; }

 private:
  // Logs the call and returns the given answer, which lets each override above stay a single
  // expression.
  std::int64_t Note(const std::string& Op, std::int64_t Answer) {
    fLog.push_back(fName + "." + Op);
    return Answer;
  }
  std::string fName;
  // Held by reference and written to even in the destructor, so the log must outlive the link.
  std::vector<std::string>& fLog;
};

// Records the parent offsets its reads and writes arrive at; can refuse seeks.
class CountingParent : public MemoryDSStream {
 public:
  using MemoryDSStream::MemoryDSStream;
  std::int64_t Read(const MemoryBlock& Block) override {
    ++Reads;
    return MemoryDSStream::Read(Block);
  }
  // A refused seek does not reach the base class, so the parent's own position stays where it was.
  bool Seek(const SeekRequest& S) override { return RefuseSeek ? false : MemoryDSStream::Seek(S); }
  int Reads = 0;
  bool RefuseSeek = false;
};

}  // namespace

TEST(Stream, DefaultsOfAStreamThatReplacesNothing) {
  NothingStream s;
  std::uint8_t byte = 0;
  EXPECT_EQ(s.GetPosition(), -1);
  EXPECT_EQ(s.Read(MakeBlock(&byte, 1)), -1);
  EXPECT_EQ(s.Write(MakeBlock(&byte, 1)), -1);
  EXPECT_FALSE(s.Seek(SeekFromBeginning(0)));
  // A stream that cannot seek or tell its position cannot be measured either, so the size is -1 as
  // well.
  EXPECT_EQ(s.GetSize(), -1);
  EXPECT_EQ(s.GetFormat(), nullptr);
  try {
    s.SetFormat(nullptr);
    FAIL() << "SetFormat must raise";
  } catch (const LibraryError& e) {
    // The class name is put straight in front of the text, with no separator.
    EXPECT_EQ(e.what(), s.ClassName() + "Can't set a format in TDSStream");
  }
}

TEST(Stream, SetFormatNamesTheClass) {
  std::vector<std::unique_ptr<Stream>> links;
  links.push_back(std::make_unique<MemoryDSStream>());
  StreamChain chain(std::move(links));
  try {
    chain.SetFormat(nullptr);
    FAIL() << "SetFormat must raise";
  } catch (const LibraryError& e) {
    // The prefix is the name of the chain's class, while the text after it is the same as for a
    // bare base stream.
    EXPECT_STREQ(e.what(), "TDSCombinedStreamCan't set a format in TDSStream");
  }
}

TEST(Stream, GetSizeRestoresThePosition) {
  MemoryDSStream s(Pattern(500));
  // 123 is neither the start nor the end, so a size query that leaves the stream at either one is
  // noticed.
  ASSERT_TRUE(s.Seek(SeekFromBeginning(123)));
  EXPECT_EQ(s.GetSize(), 500);
  EXPECT_EQ(s.GetPosition(), 123);
}

TEST(ChildStream, ReadsThroughItsWindow) {
  const auto bytes = Pattern(2000);
  CountingParent parent(bytes);
  // The parent has bytes behind the window's end at 1100, so the short count below can only come
  // from the window. Of its 100 bytes the first read takes 60 and the second gets the remaining
  // 40.
  ChildStream child(parent, MakeRange(1000, 100));
  std::vector<std::uint8_t> got(60);

  EXPECT_EQ(child.Read(MakeBlock(got.data(), 60)), 60);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin() + 1000));
  EXPECT_EQ(child.Read(MakeBlock(got.data(), 60)), 40);
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + 40, bytes.begin() + 1060));
  const int readsBefore = parent.Reads;
  EXPECT_EQ(child.Read(MakeBlock(got.data(), 60)), 0);
  EXPECT_EQ(parent.Reads, readsBefore) << "a read at the window's end must not reach the parent";
  EXPECT_EQ(child.GetPosition(), 100);
}

TEST(ChildStream, SeeksInsideItsWindow) {
  CountingParent parent(Pattern(2000));
  ChildStream child(parent, MakeRange(1000, 100));
  EXPECT_TRUE(child.Seek(SeekFromEnd(-10)));
  EXPECT_EQ(child.GetPosition(), 90);
  // The parent does have a byte at 1101, but the window's own limit decides.
  EXPECT_FALSE(child.Seek(SeekFromBeginning(101)));
  EXPECT_EQ(child.GetPosition(), 90);
  EXPECT_EQ(child.GetSize(), 100);
  EXPECT_EQ(child.GetPosition(), 90);
}

TEST(ChildStream, SharesItsParentWithAnother) {
  const auto bytes = Pattern(300);
  MemoryDSStream parent(bytes);
  // Both children move the one position of the parent. After b has read, the parent stands at 210,
  // so a must seek it back to 10 before its second read or it would return bytes of b's window.
  ChildStream a(parent, MakeRange(0, 100));
  ChildStream b(parent, MakeRange(200, 100));
  std::uint8_t x[10], y[10];
  ASSERT_EQ(a.Read(MakeBlock(x, 10)), 10);
  ASSERT_EQ(b.Read(MakeBlock(y, 10)), 10);
  ASSERT_EQ(a.Read(MakeBlock(x, 10)), 10);
  EXPECT_TRUE(std::equal(x, x + 10, bytes.begin() + 10));
  EXPECT_TRUE(std::equal(y, y + 10, bytes.begin() + 200));
}

TEST(ChildStream, WritesGrowTheWindow) {
  MemoryDSStream parent(std::vector<std::uint8_t>(600, 0));
  // The window starts empty at 500, inside a parent of 600 bytes. Writing is not clipped the way
  // reading is: 30 bytes are stored and the window's length becomes 30.
  ChildStream child(parent, MakeRange(500, 0));
  const auto bytes = Pattern(30);
  EXPECT_EQ(child.Write(MakeBlock(bytes.data(), 30)), 30);
  EXPECT_EQ(child.GetPosition(), 30);
  EXPECT_EQ(child.cursor().Length, 30);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), parent.Bytes().begin() + 500));
  EXPECT_EQ(child.Write(MakeBlock(bytes.data(), 0)), 0);
  EXPECT_EQ(child.GetPosition(), 30);
}

TEST(ChildStream, ParentRefusingTheSeekGivesMinusOneAndTheWindowHasMoved) {
  CountingParent parent(Pattern(100));
  ChildStream child(parent, MakeRange(10, 50));
  parent.RefuseSeek = true;
  std::uint8_t buffer[20];
  // The child's position goes forward even though the call fails: 20 after the read, 40 after the
  // write. Nothing rolls it back, so a caller who wants to retry has to seek first.
  EXPECT_EQ(child.Read(MakeBlock(buffer, 20)), -1);
  EXPECT_EQ(child.GetPosition(), 20);
  EXPECT_EQ(child.Write(MakeBlock(buffer, 20)), -1);
  EXPECT_EQ(child.GetPosition(), 40);
  // After a refused seek the parent must not be read, since the bytes would come from the wrong
  // place.
  EXPECT_EQ(parent.Reads, 0);
}

TEST(ChildStream, NegativeReadLengthIsRefused) {
  MemoryDSStream parent(Pattern(100));
  ChildStream child(parent, MakeRange(0, 100));
  std::uint8_t buffer[4];
  // CursorTake accepts -1 as everything that is left, but a block of negative length describes no
  // buffer, so the read raises before the position moves.
  EXPECT_THROW(child.Read(MakeBlock(buffer, -1)), LibraryError);
  EXPECT_EQ(child.GetPosition(), 0);
}

TEST(ChildStream, WindowBeyondFourGiB) {
  // Parent offsets past 32 bits arrive unchanged.
  class Recorder : public Stream {
   public:
    bool Seek(const SeekRequest& S) override {
      Offset = S.Offset;
      return true;
    }
    // Claims a full read without touching the buffer, so windows of several GiB need no real data.
    std::int64_t Read(const MemoryBlock& Block) override { return Block.Length; }
    std::int64_t Offset = 0;
  } parent;
  // The window starts 7 bytes past 4 GiB and is 6 GiB long. Ten bytes before its end is offset
  // 10737418237, which a 32-bit value would cut down to 2147483645.
  const std::int64_t far = (std::int64_t(1) << 32) + 7;
  ChildStream child(parent, MakeRange(static_cast<std::uint64_t>(far), std::int64_t(3) << 31));
  std::uint8_t buffer[10];
  EXPECT_TRUE(child.Seek(SeekFromEnd(-10)));
  EXPECT_EQ(child.Read(MakeBlock(buffer, 10)), 10);
  EXPECT_EQ(parent.Offset, far + (std::int64_t(3) << 31) - 10);
  // The parent here answers -1 for its position, so the child has to know its size from its own
  // window.
  EXPECT_EQ(child.GetSize(), std::int64_t(3) << 31);
}

TEST(CombinedStream, OneLinkBehavesLikeIt) {
  const auto bytes = Pattern(50);
  std::vector<std::unique_ptr<Stream>> links;
  links.push_back(std::make_unique<MemoryDSStream>(bytes));
  StreamChain chain(std::move(links));
  std::vector<std::uint8_t> got(80);
  // 80 bytes are asked for and the link holds 50; the chain passes the short count on unchanged.
  EXPECT_EQ(chain.Read(MakeBlock(got.data(), 80)), 50);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), got.begin()));
  EXPECT_EQ(chain.GetPosition(), 50);
  EXPECT_EQ(chain.GetSize(), 50);
  EXPECT_TRUE(chain.Seek(SeekFromBeginning(5)));
  EXPECT_EQ(chain.GetPosition(), 5);
}

TEST(CombinedStream, ServesThroughTheLastAndDestroysTopDown) {
  // Declared outside the inner block because the links still write to it while the chain is being
  // destroyed.
  std::vector<std::string> log;
  {
    std::vector<std::unique_ptr<Stream>> links;
    links.push_back(std::make_unique<ProbeLink>("file", log));
    links.push_back(std::make_unique<ProbeLink>("convert", log));
    links.push_back(std::make_unique<ProbeLink>("top", log));
    StreamChain chain(std::move(links));
    EXPECT_EQ(chain.LinkCount(), 3u);
    std::uint8_t buffer[9];
    EXPECT_EQ(chain.Read(MakeBlock(buffer, 9)), 9);
    EXPECT_EQ(chain.Write(MakeBlock(buffer, 7)), 7);
    EXPECT_TRUE(chain.Seek(SeekFromCurrent(3)));
    EXPECT_FALSE(chain.Seek(SeekFromCurrent(4)));
    EXPECT_EQ(chain.GetPosition(), 42);
    EXPECT_EQ(chain.GetFormat(), nullptr);
  }
  // Only the top link sees the calls. Destruction runs from the last link to the first, so each
  // one goes while those below it still exist. A std::vector by itself promises no such order.
  const std::vector<std::string> expected{
      "top.read",   "top.write",   "top.seek",        "top.seek",     "top.position",
      "top.format", "top.destroy", "convert.destroy", "file.destroy",
  };
  EXPECT_EQ(log, expected);
}

TEST(CombinedStream, EmptyListOrMissingLinkRaises) {
  EXPECT_THROW(StreamChain(std::vector<std::unique_ptr<Stream>>{}), LibraryError);
  std::vector<std::unique_ptr<Stream>> links;
  links.push_back(std::make_unique<MemoryDSStream>());
  // The missing link is the last one, the very link the chain would serve its calls through.
  links.push_back(nullptr);
  EXPECT_THROW(StreamChain(std::move(links)), LibraryError);
}

TEST(StreamStream, SeekMapsTheOrigins) {
  MemoryDSStream s(Pattern(500));
  ByteStream& adapter = s.AsStream();
  // Repeated calls give the same adapter object, not a new one each time.
  EXPECT_EQ(&adapter, &s.AsStream());
  // A ByteStream seek answers with the new absolute position or -1, where Stream's answers true or
  // false. Hence 500 for the end, then 100, then 100 - 10 = 90, then 500 - 10 = 490.
  EXPECT_EQ(adapter.Seek(0, soEnd), 500);
  EXPECT_EQ(adapter.Seek(100, soBeginning), 100);
  EXPECT_EQ(adapter.Seek(-10, soCurrent), 90);
  EXPECT_EQ(adapter.Seek(-10, soEnd), 490);
  EXPECT_EQ(adapter.Seek(-1, soBeginning), -1);
  EXPECT_THROW(adapter.Seek(0, static_cast<ByteSeekOrigin>(3)), LibraryError);

  NothingStream cannot;
  EXPECT_EQ(cannot.AsStream().Seek(0, soEnd), -1);
}

TEST(StreamStream, ReadAndWritePassTheAnswerOn) {
  const auto bytes = Pattern(64);
  MemoryDSStream s;
  ByteStream& adapter = s.AsStream();
  EXPECT_EQ(adapter.Write(bytes.data(), 64), 64);
  EXPECT_EQ(s.Bytes(), bytes);
  // The write left the position at 64, so without this rewind the read would find nothing.
  adapter.Seek(0, soBeginning);
  std::vector<std::uint8_t> got(64);
  EXPECT_TRUE(adapter.ReadBuffer(got.data(), 64));
  EXPECT_EQ(got, bytes);
  // At the end the answer is 0, which callers must tell apart from the -1 of a stream that cannot
  // read at all.
  EXPECT_EQ(adapter.Read(got.data(), 64), 0);

  NothingStream cannot;
  EXPECT_EQ(cannot.AsStream().Read(got.data(), 4), -1);
  EXPECT_EQ(cannot.AsStream().Write(got.data(), 4), -1);
}

TEST(MemoryStream, GrowsAndSeeks) {
  MemoryByteStream m;
  const std::uint8_t abc[3] = {'a', 'b', 'c'};
  // Seeking past the end of an empty stream is allowed. The write that follows fills the gap of
  // five bytes with zeros.
  EXPECT_EQ(m.Seek(5, soBeginning), 5);
  EXPECT_EQ(m.Write(abc, 3), 3);
  EXPECT_EQ(m.Bytes(), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 'a', 'b', 'c'}));
  EXPECT_EQ(m.Size(), 8);
  EXPECT_EQ(m.Position(), 8);
  std::uint8_t got[4];
  EXPECT_EQ(m.Read(got, 4), 0);
  EXPECT_EQ(m.Seek(-2, soEnd), 6);
  EXPECT_EQ(m.Read(got, 4), 2);
  // 8 - 9 is below the start, so the seek fails and the position stays at 8, where the short read
  // of two bytes from 6 had left it.
  EXPECT_EQ(m.Seek(-9, soEnd), -1);
  EXPECT_EQ(m.Position(), 8);
  EXPECT_EQ(m.Read(got, -1), -1);
}

TEST(FileStream, WritesReadsAndReportsFailures) {
  // The process id in the name keeps test runs at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("ondrix-stream-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string name = (dir / "bytes.bin").string();
  const auto bytes = Pattern(100000);
  {
    auto file = FileByteStream::Open(name, FileMode::Create);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Write(bytes.data(), 100000), 100000);
    EXPECT_EQ(file->Size(), 100000);
    EXPECT_TRUE(file->Close());
    // A closed file stays usable as an object; writing to it fails with -1.
    EXPECT_EQ(file->Write(bytes.data(), 1), -1);
  }
  {
    auto file = FileByteStream::Open(name, FileMode::OpenRead);
    ASSERT_TRUE(file);
    // The adapter takes ownership, so the local pointer is empty from here on and the file is
    // reached through Target().
    StreamOverBytes s(std::move(file));
    std::vector<std::uint8_t> got(100000 + 10);
    EXPECT_EQ(s.Read(MakeBlock(got.data(), 100010)), 100000);
    // Ten bytes more than the file holds were asked for. The unused tail has to go before the
    // comparison, since vectors of different size are never equal.
    got.resize(100000);
    EXPECT_EQ(got, bytes);
    EXPECT_EQ(s.GetSize(), 100000);
    EXPECT_TRUE(s.Seek(SeekFromEnd(-1)));
    EXPECT_EQ(s.GetPosition(), 99999);
    // A read-only file refuses writes and says why.
    EXPECT_EQ(s.Write(MakeBlock(bytes.data(), 10)), -1);
    // The cast holds because the adapter was given a FileByteStream above.
    auto& target = static_cast<FileByteStream&>(s.Target());
    EXPECT_NE(target.ErrorText().find(name), std::string::npos);
    EXPECT_FALSE(s.Seek(SeekFromBeginning(-5)));
  }
  std::string error;
  // A failed open gives an empty pointer, and the reason goes into the string passed by address.
  EXPECT_FALSE(FileByteStream::Open((dir / "missing.bin").string(), FileMode::OpenRead, &error));
  EXPECT_NE(error.find("missing.bin"), std::string::npos);
  // This is the system's English wording for a missing file, so the check depends on the
  // platform's messages.
  EXPECT_NE(error.find("No such file"), std::string::npos);
  std::filesystem::remove_all(dir);
}

// Two record classes: Sample knows itself and Other; Other knows nobody.
class Other : public StreamFormat {
 public:
  std::unique_ptr<AssignableRecord> Create() const override { return std::make_unique<Other>(); }
  std::string ClassName() const override { return "TOther"; }
  // Differs from the 0 and 5 used for the other class, so a value that came from here can be
  // recognised.
  int Value = 7;
};

// Accepts two source classes and leaves the rest to the base, which raises ConversionError. Its
// class name, TSample, is what appears in the messages.
class MakeExcerpt : public StreamFormat {
 public:
  std::unique_ptr<AssignableRecord> Create() const override { return std::make_unique<MakeExcerpt>(); }
  std::string ClassName() const override { return "TSample"; }
  void Assign(const AssignableRecord* Source) override {
    if (auto* sample = dynamic_cast<const MakeExcerpt*>(Source)) {
      Value = sample->Value;
      return;
    }
    if (auto* other = dynamic_cast<const Other*>(Source)) {
      Value = other->Value;
      return;
    }
    // A null source ends up here too, because dynamic_cast turns null into null and both tests
    // above fail.
    StreamFormat::Assign(Source);
  }
  int Value = 0;
};

namespace {

// Turns the exception into text so that messages can be compared directly. Only ConversionError is
// caught; anything else passes through and fails the test.
std::string AssignMessage(AssignableRecord& Dest, const AssignableRecord* Source) {
  try {
    Dest.Assign(Source);
  } catch (const ConversionError& e) {
    return e.what();
  }
  return "no error";
}

}  // namespace

TEST(Persistent, AssignAndClone) {
  MakeExcerpt a;
  a.Value = 5;
  // The copy can be read through Value without a cast, so CloneOf keeps the static type of its
  // argument.
  auto copy = CloneOf(a);
  EXPECT_EQ(copy->Value, 5);
  EXPECT_EQ(copy->ClassName(), a.ClassName());

  Other other;
  a.Assign(&other);
  EXPECT_EQ(a.Value, 7);

  // Assigning works in one direction only: the destination must know the source's class. The
  // message names the source first, and a null source appears as nil.
  EXPECT_EQ(AssignMessage(other, &a), "Cannot assign a TSample to a TOther");
  EXPECT_EQ(AssignMessage(a, nullptr), "Cannot assign a nil to a TSample");
  // Other has no Assign of its own, so even cloning it fails the same way.
  EXPECT_THROW(other.Clone(), ConversionError);
}
