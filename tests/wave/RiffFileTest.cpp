// SPDX-License-Identifier: GPL-3.0-or-later
// Buffered file access against a plain model of a file: every mix of reads,
// writes and seeks must give the bytes and positions an unbuffered file gives.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "wave/BufferedFile.h"
#include "wave/DiskStore.h"

using namespace ondrix::wave;

namespace {

// A store in memory that counts the calls that reach it and can be told to fail.
class MemoryProc final : public ByteStore {
 public:
  // The store borrows the vector, so the vector must outlive it; in return a test can look at the
  // bytes after the BufferedFile and this store are gone.
  explicit MemoryProc(std::vector<unsigned char>& Bytes) : fBytes(Bytes) {}
  std::int64_t Read(void* Buffer, std::int64_t Count) override {
    ++Calls;
    if (FailReads) return -1;
    // A position past the end gives an empty read, not an error: with 10 bytes, position 12 and
    // Count 4, the clamp turns -2 into 0. Count must not be negative.
    const std::int64_t n = std::clamp<std::int64_t>(static_cast<std::int64_t>(fBytes.size()) - fPos, 0, Count);
    if (n > 0) std::memcpy(Buffer, fBytes.data() + fPos, static_cast<size_t>(n));
    fPos += n;
    return n;
  }
  std::int64_t Write(const void* Buffer, std::int64_t Count) override {
    ++Calls;
    if (FailWrites) return -1;
    // A write past the end fills the gap with zeros: with 10 bytes, position 12 and Count 4, the
    // vector grows to 16 and bytes 10 and 11 are 0.
    if (fPos + Count > static_cast<std::int64_t>(fBytes.size())) fBytes.resize(static_cast<size_t>(fPos + Count));
    if (Count > 0) std::memcpy(fBytes.data() + fPos, Buffer, static_cast<size_t>(Count));
    fPos += Count;
    return Count;
  }
  std::int64_t Seek(std::int64_t Offset, StoreOrigin Origin) override {
    ++Calls;
    const std::int64_t Base = Origin == StoreOrigin::Set       ? 0
                              : Origin == StoreOrigin::Current ? fPos
                                                               : static_cast<std::int64_t>(fBytes.size());
    // A target before the start leaves the position as it was; one past the end is accepted, and
    // the vector grows only when something is written there.
    if (Base + Offset < 0) return -1;
    return fPos = Base + Offset;
  }
  bool Close() override { return !FailClose; }

  // Counts reads, writes and seeks, failed ones included, but not Close.
  int Calls = 0;
  bool FailReads = false, FailWrites = false, FailClose = false;

 private:
  std::vector<unsigned char>& fBytes;
  std::int64_t fPos = 0;
};

// The same operations on a plain byte vector.
struct Model {
  std::vector<unsigned char> Bytes;
  std::int64_t Pos = 0;
  // Pos must lie within the vector, since the copy starts from an iterator at Pos; RunRandomMix
  // keeps to this by seeking only to targets from 0 to the size.
  std::int64_t Read(unsigned char* Out, std::int64_t Count) {
    const std::int64_t n = std::clamp<std::int64_t>(static_cast<std::int64_t>(Bytes.size()) - Pos, 0, Count);
    std::copy_n(Bytes.begin() + Pos, n, Out);
    Pos += n;
    return n;
  }
  void Write(const unsigned char* In, std::int64_t Count) {
    if (Pos + Count > static_cast<std::int64_t>(Bytes.size())) Bytes.resize(static_cast<size_t>(Pos + Count));
    std::copy_n(In, Count, Bytes.begin() + Pos);
    Pos += Count;
  }
};

// Random mixes of transfers from one byte to several buffers long, with seeks
// of every origin, some inside the buffered area and some far outside it.
void RunRandomMix(BufferedFile& File, Model& M, unsigned Seed) {
  // An ASSERT that fails in here ends this function alone; the calling test goes on to close the
  // file and compare the contents.
  std::mt19937 Random(Seed);
  const std::int64_t Sizes[] = {
      1, 3, 4, 8, 100, 4000, BufferedFile::BufferSize - 1, BufferedFile::BufferSize, BufferedFile::BufferSize * 3 + 17};
  std::vector<unsigned char> In, Out, Expected;
  for (int Step = 0; Step < 3000; ++Step) {
    const std::int64_t Count = Sizes[Random() % std::size(Sizes)];
    // Of five draws two read, one writes and two seek, so buffered writes are often followed by a
    // read or a seek elsewhere.
    switch (Random() % 5) {
      case 0:
      case 1: {
        // Both buffers start with the same filler and are compared whole, so a short read that
        // touches bytes beyond the count it returns is caught too.
        Out.assign(static_cast<size_t>(Count), 0xEE);
        Expected.assign(static_cast<size_t>(Count), 0xEE);
        const std::int64_t Got = File.Read(Out.data(), Count);
        ASSERT_EQ(Got, M.Read(Expected.data(), Count)) << "step " << Step;
        ASSERT_EQ(Out, Expected) << "step " << Step;
        break;
      }
      case 2: {
        In.resize(static_cast<size_t>(Count));
        for (auto& b : In) b = static_cast<unsigned char>(Random());
        ASSERT_EQ(File.Write(In.data(), Count), Count);
        M.Write(In.data(), Count);
        break;
      }
      default: {
        const std::int64_t Size = static_cast<std::int64_t>(M.Bytes.size());
        const int Origin = static_cast<int>(Random() % 3);
        // The draw is an absolute target within the file, turned into an offset for the chosen
        // origin. With size 100, position 30 and a draw of 70, the offset is 70, 40 or -30, and
        // Target is 70 each time.
        std::int64_t Offset = Size ? static_cast<std::int64_t>(Random() % (Size + 1)) : 0;
        std::int64_t Target = Offset;
        if (Origin == 1) {
          Offset -= M.Pos;
          Target = M.Pos + Offset;
        }
        if (Origin == 2) {
          Offset -= Size;
          Target = Size + Offset;
        }
        // The cast needs the origins numbered 0 for the start, 1 for the current position and 2
        // for the end.
        ASSERT_EQ(File.Seek(Offset, static_cast<StoreOrigin>(Origin)), Target) << "step " << Step;
        M.Pos = Target;
      }
    }
    ASSERT_EQ(File.Position(), M.Pos) << "step " << Step;
  }
}

TEST(MMIOFile, RandomMixMatchesAnUnbufferedFile) {
  for (unsigned Seed = 1; Seed <= 4; ++Seed) {
    std::vector<unsigned char> Store;
    Model M;
    {
      BufferedFile File(std::make_unique<MemoryProc>(Store));
      RunRandomMix(File, M, Seed);
      ASSERT_TRUE(File.Close());
    }
    EXPECT_EQ(Store, M.Bytes) << "seed " << Seed;
  }
}

TEST(MMIOFile, RandomMixOnDisk) {
  const auto Name = std::filesystem::temp_directory_path() / ("ondrix-mmiofile-" + std::to_string(::getpid()));
  Model M;
  {
    auto Proc = DiskStore::Open(Name, MMIO_READWRITE | MMIO_CREATE);
    ASSERT_TRUE(Proc);
    BufferedFile File(std::move(Proc));
    RunRandomMix(File, M, 99);
    ASSERT_TRUE(File.Close());
  }
  // Reading back through a standard stream keeps the classes under test out of the check.
  std::ifstream In(Name, std::ios::binary);
  const std::vector<unsigned char> OnDisk((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  EXPECT_EQ(OnDisk, M.Bytes);
  std::filesystem::remove(Name);
}

TEST(MMIOFile, SmallTransfersAreGatheredIntoFewStoreCalls) {
  std::vector<unsigned char> Store;
  auto Owned = std::make_unique<MemoryProc>(Store);
  // The reference is taken before the pointer moves into File; the object itself stays where it
  // is, so its counters and switches remain reachable.
  MemoryProc& Proc = *Owned;
  BufferedFile File(std::move(Owned));
  const unsigned char Byte = 7;
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(File.Write(&Byte, 1), 1);
  EXPECT_LE(Proc.Calls, 1);
  ASSERT_EQ(File.Seek(0, StoreOrigin::Set), 0);
  unsigned char Got = 0;
  // Taken after the seek, so that whatever the seek sends to the store is not charged to the
  // reads.
  const int Before = Proc.Calls;
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(File.Read(&Got, 1), 1);
  EXPECT_LE(Proc.Calls - Before, 3);
  // File is still open here, so the gathered bytes must have reached the store without a Close.
  EXPECT_EQ(Store.size(), 10000u);
}

TEST(MMIOFile, StoreFailuresAreReported) {
  std::vector<unsigned char> Store(100, 1);
  auto Owned = std::make_unique<MemoryProc>(Store);
  MemoryProc& Proc = *Owned;
  BufferedFile File(std::move(Owned));
  unsigned char Buffer[8] = {};
  Proc.FailReads = true;
  EXPECT_EQ(File.Read(Buffer, 8), -1);
  Proc.FailReads = false;
  Proc.FailWrites = true;
  EXPECT_EQ(File.Write(Buffer, 8), 8);  // gathered in the buffer
  // The refused write comes to light here, not in the Write before it, so a caller must check
  // Flush or Close to know that its bytes arrived.
  EXPECT_FALSE(File.Flush());
  EXPECT_EQ(File.Seek(-1, StoreOrigin::Set), -1);
  Proc.FailClose = true;
  EXPECT_FALSE(File.Close());
  // FailReads is off again, so the -1 comes from the file being closed, even though that Close
  // reported a failure.
  EXPECT_EQ(File.Read(Buffer, 1), -1);
}

TEST(MMIOFile, OpenRefusesAMissingFileAndCreatesOnWrite) {
  const auto Name = std::filesystem::temp_directory_path() / ("ondrix-missing-" + std::to_string(::getpid()));
  // A file left under this name would let the open for reading succeed.
  std::filesystem::remove(Name);
  EXPECT_FALSE(DiskStore::Open(Name, MMIO_READ));
  auto Proc = DiskStore::Open(Name, MMIO_WRITE | MMIO_CREATE);
  ASSERT_TRUE(Proc);
  EXPECT_TRUE(Proc->Close());
  EXPECT_EQ(std::filesystem::file_size(Name), 0u);
  std::filesystem::remove(Name);
}

}  // namespace
