// SPDX-License-Identifier: GPL-3.0-or-later
// The two buffers on the sides of a codec and the stream header's guards.

#include <gtest/gtest.h>

#include <numeric>

#include "convert/CodecBuffer.h"
#include "convert/CodecStreamHeader.h"
#include "stream/LibraryError.h"

using namespace ondrix::convert;
using namespace ondrix::stream;

namespace {

// Writes rising byte values into the free space and then has Fill count them as valid. The bytes
// are written before Fill can check Count, so the caller must keep Count within the free space.
void FillWith(CodecSourceBuffer& Buffer, std::int64_t Count, std::uint8_t First) {
  const MemoryBlock space = Buffer.FreeSpace();
  std::iota(space.Data(), space.Data() + Count, First);
  Buffer.Fill(Count);
}

}  // namespace

TEST(SourceBuffer, KeepsValidBytesAtTheStartAndMovesLeftoversDown) {
  CodecSourceBuffer buffer(16);
  EXPECT_EQ(buffer.FreeSpace().Data(), buffer.Whole().Data());
  // The two fills continue one sequence, 0 to 9 and then 10 to 15, so that each byte's value
  // equals its offset in the full block.
  FillWith(buffer, 10, 0);
  FillWith(buffer, 6, 10);
  EXPECT_FALSE(RangeNotEmpty(buffer.FreeSpace()));
  EXPECT_THROW(buffer.Fill(1), LibraryError);  // past the end of the block

  buffer.Drain(12);  // the codec used 12 bytes: 12..15 move to the front
  ASSERT_EQ(buffer.Data().Length, 4);
  EXPECT_EQ(buffer.Data().Data(), buffer.Whole().Data());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(buffer.Data().Data()[i], 12 + i);
  // 4 of the 16 bytes are still valid, and the 12 behind them can be filled again.
  EXPECT_EQ(buffer.FreeSpace().Length, 12);

  buffer.Drain(4);
  EXPECT_EQ(buffer.Data().Length, 0);
  EXPECT_EQ(buffer.Data().Data(), buffer.Whole().Data());
}

// Zero, negative and too large counts all throw, and a refused call leaves the 3 valid bytes as
// they were.
TEST(SourceBuffer, RefusesEmptyOrExcessiveCounts) {
  CodecSourceBuffer buffer(8);
  FillWith(buffer, 3, 0);
  EXPECT_THROW(buffer.Fill(0), LibraryError);
  EXPECT_THROW(buffer.Fill(-1), LibraryError);
  EXPECT_THROW(buffer.Drain(0), LibraryError);
  EXPECT_THROW(buffer.Drain(4), LibraryError);
  EXPECT_EQ(buffer.Data().Length, 3);
}

// Unlike the source buffer, this one leaves the remaining bytes where they are and advances their
// start. A Drain of zero or of too many bytes is ignored instead of throwing.
TEST(DestinationBuffer, HandsBytesOutFromTheFrontAndRefillsOnlyWhenEmpty) {
  CodecDestinationBuffer buffer(16);
  buffer.Fill(10);
  buffer.Fill(5);  // valid bytes remain: nothing changes
  EXPECT_EQ(buffer.Data().Length, 10);
  buffer.Drain(0);
  buffer.Drain(11);  // more than valid: ignored
  EXPECT_EQ(buffer.Data().Length, 10);

  buffer.Drain(4);
  EXPECT_EQ(buffer.Data().Data(), buffer.Whole().Data() + 4);
  buffer.Drain(6);
  EXPECT_EQ(buffer.Data().Length, 0);
  EXPECT_EQ(buffer.Data().Data(), buffer.Whole().Data() + 10);  // empty at the old end

  buffer.Fill(3);  // starts again at the start of the block
  EXPECT_EQ(buffer.Data().Data(), buffer.Whole().Data());
  EXPECT_EQ(buffer.Data().Length, 3);
  // The buffer has to be empty first: a Fill while valid bytes remain changes nothing, so the
  // count of 17 would not show the size check.
  buffer.Drain(3);
  EXPECT_THROW(buffer.Fill(17), LibraryError);
}

TEST(StreamBuffer, ValidBytesStayInsideTheOwnedBlock) {
  CodecDestinationBuffer buffer(16);
  const MemoryBlock whole = buffer.Whole();
  // 8 + 9 = 17 runs one byte past the block of 16; the next call starts one byte before it.
  EXPECT_THROW(buffer.SetData(MakeBlock(whole.Data() + 8, 9)), LibraryError);
  EXPECT_THROW(buffer.SetData(MakeBlock(whole.Data() - 1, 2)), LibraryError);
  buffer.SetData(MakeBlock(whole.Data() + 100, 0));  // an empty block may lie anywhere
  buffer.SetData(MakeBlock(whole.Data() + 8, 8));
  // Free space is what follows the valid bytes. These end at 8 + 8 = 16, the end of the block, so
  // the 8 bytes in front of them do not count.
  EXPECT_EQ(buffer.FreeSpace().Length, 0);
}

// Walks the header through its required order: set both buffers, prepare, save the lengths, change
// them for a call, restore them. Before that SaveLengths throws, and once prepared the buffers can
// no longer be replaced.
TEST(StreamHeader, GuardsItsBuffersAndLengths) {
  std::uint8_t source[64];
  std::uint8_t destination[32];
  CodecStreamHeader header;
  EXPECT_EQ(header.Record().cbStruct, 84u);
  EXPECT_FALSE(header.IsPrepared());
  EXPECT_THROW(header.SetSource(MakeBlock(source, 0)), LibraryError);
  EXPECT_THROW(header.SourceUsed(), LibraryError);
  EXPECT_THROW(header.SaveLengths(), LibraryError);
  header.SetSource(MakeBlock(source, 64));
  header.SetDestination(MakeBlock(destination, 32));

  // What the codec's prepare call does to the record.
  header.Record().fdwStatus |= ACMSTREAMHEADER_STATUSF_PREPARED;
  header.SaveLengths();
  EXPECT_THROW(header.SetSource(MakeBlock(source, 8)), LibraryError);
  EXPECT_THROW(header.SetDestination(MakeBlock(destination, 8)), LibraryError);
  // A prepared header may use less of its source but not more: 65 exceeds the 64 bytes it was
  // given, while 10 is accepted.
  EXPECT_THROW(header.SetSourceLength(65), LibraryError);
  header.SetSourceLength(10);
  EXPECT_EQ(header.SourceLength(), 10);
  // Changes the destination length in the record itself, so that RestoreLengths has both lengths
  // to bring back: 10 to 64 and 7 to 32.
  header.Record().cbDstLength = 7;
  header.RestoreLengths();
  EXPECT_EQ(header.SourceLength(), 64);
  EXPECT_EQ(header.Record().cbDstLength, 32u);
  // The flag was set by hand with no codec behind it, so it is taken off before the header goes
  // out of scope.
  header.Record().fdwStatus = 0;
}
