// SPDX-License-Identifier: GPL-3.0-or-later
// Chains with a thread stream on top: the same bytes as without one.

#include <gtest/gtest.h>

#include "../convert/ChainTestSupport.h"
#include "stream/StreamChain.h"
#include "stream/ThreadStream.h"
#include "wave/WaveFileStream.h"

using namespace ondrix::convert;
using namespace ondrix::stream;

namespace {

// Reads until Read gives zero or a negative count. A failure therefore looks like an early end,
// and the callers notice it by comparing the bytes.
Bytes ReadChain(Stream& Chain) {
  Bytes out;
  Bytes block(8000);
  // A block may come back partly filled, so only its first n bytes are appended.
  for (std::int64_t n; (n = Chain.Read(MakeBlock(block.data(), 8000))) > 0;)
    out.insert(out.end(), block.begin(), block.begin() + n);
  return out;
}

// The last link of a chain is its top. Gives null when the stream is no StreamChain or its top
// link is no ThreadStream. The pointer refers into the chain and must not outlive it.
ThreadStream* TopThread(Stream& Chain) {
  auto* combined = dynamic_cast<StreamChain*>(&Chain);
  return combined ? dynamic_cast<ThreadStream*>(&combined->Link(combined->LinkCount() - 1)) : nullptr;
}

}  // namespace

// Compresses each source twice, with and without the thread, and compares the complete files,
// headers included.
TEST(ThreadedChains, WriteTheSameFileAsUnthreadedOnes) {
  TempDir dir;
  for (const PcmLayout layout : {PcmLayout{1, 2, 44100, 16}, PcmLayout{1, 1, 11025, 8}}) {
    WriteFileBytes(dir / "source.wav", WaveFile(layout, Tone(layout, layout.Rate * 2 + 77)));
    const std::string source = (dir / "source.wav").string();
    ASSERT_TRUE(Compress(source, (dir / "plain.wav").string(), {true}));
    ASSERT_TRUE(Compress(source, (dir / "threaded.wav").string(), {true, true, true}));
    EXPECT_TRUE(ReadFileBytes(dir / "plain.wav") == ReadFileBytes(dir / "threaded.wav"));
  }
}

// Leaves out the final Finish call, so the writer's destructor alone has to bring the bytes still
// waiting in the FIFO into the file.
TEST(ThreadedChains, WriteChainDestroyedRightAfterItsLastWriteDeliversEveryByte) {
  TempDir dir;
  const PcmLayout layout{1, 2, 44100, 16};
  WriteFileBytes(dir / "source.wav", WaveFile(layout, Tone(layout, 60000)));
  const std::string source = (dir / "source.wav").string();
  ASSERT_TRUE(Compress(source, (dir / "plain.wav").string(), {true}));

  auto format = Chains::FileFormat(source);
  ASSERT_TRUE(format);
  {
    // Locals are destroyed in reverse order: the writer first, then the reader, then the factory.
    // The file is compared only after this block, when the writer is gone.
    WaveChainFactory factory;
    auto reader = factory.OpenRead(source);
    ASSERT_TRUE(reader);
    factory.TargetFormat().Assign(Mp3Target().get());
    factory.RealTime = true;
    factory.Threaded = true;
    auto writer = factory.CreateWrite((dir / "threaded.wav").string(), *format);
    // Makes sure that a thread stream is really on top; without one the comparison below would
    // pass and prove nothing.
    ASSERT_TRUE(TopThread(*writer));
    ASSERT_GT(Pump(*reader, *writer), 0);
  }
  EXPECT_TRUE(ReadFileBytes(dir / "plain.wav") == ReadFileBytes(dir / "threaded.wav"));
}

TEST(ThreadedChains, ReadTheSameBytesAsUnthreadedOnes) {
  TempDir dir;
  const PcmLayout layout{1, 2, 44100, 16};
  const Bytes audio = Tone(layout, 70001);
  WriteFileBytes(dir / "source.wav", WaveFile(layout, audio));
  const std::string source = (dir / "source.wav").string();
  ASSERT_TRUE(Compress(source, (dir / "mp3.wav").string(), {true}));

  WaveChainFactory factory;
  factory.Threaded = true;
  // The file stream alone under a thread stream: two links.
  auto raw = factory.OpenRead(source);
  ASSERT_TRUE(raw);
  auto* combined = dynamic_cast<StreamChain*>(raw.get());
  ASSERT_TRUE(combined);
  ASSERT_EQ(combined->LinkCount(), 2u);
  // The same format object comes from both, so the thread stream hands on what the link below it
  // reports.
  EXPECT_EQ(raw->GetFormat(), combined->Link(0).GetFormat());
  // A read chain under a thread stream reports -1 and not a size, so its reader has to go on until
  // Read returns 0.
  EXPECT_EQ(raw->GetSize(), -1);
  EXPECT_TRUE(ReadChain(*raw) == audio);

  // Decoding MPEG Layer-3 under a thread stream.
  factory.TargetFormat().SetFormatTag(1);
  factory.TargetFormat().SetBitsPerSample(16);
  auto threaded = factory.OpenRead((dir / "mp3.wav").string());
  // The factory's settings count when a chain is opened: the chain opened above keeps its thread,
  // and this one gets none with the same target format.
  factory.Threaded = false;
  auto plain = factory.OpenRead((dir / "mp3.wav").string());
  ASSERT_TRUE(threaded && plain);
  ASSERT_TRUE(TopThread(*threaded));
  const Bytes decoded = ReadChain(*plain);
  // MPEG Layer-3 codes whole frames and pads the audio to fill them, so more comes back than went
  // in. The reference for the threaded chain is therefore the plain decoded output, not the
  // original audio.
  EXPECT_GT(decoded.size(), audio.size());
  EXPECT_TRUE(ReadChain(*threaded) == decoded);
  // Finish takes over the chain, which is why this comes after the last use of it.
  EXPECT_TRUE(Chains::Finish(std::move(threaded)));
}

// Capacity is bytes per second times BufferTime in milliseconds. 44100 * 2 channels * 2 bytes =
// 176400 a second, and 3000 ms of that are 529200. 8000 bytes a second for 10 ms give only 80,
// which the FIFO raises to its minimum of 1024.
TEST(ThreadedChains, SizeTheFifoAsADurationOfTheTopLinksAudio) {
  TempDir dir;
  struct Case {
    PcmLayout Layout;
    std::int32_t BufferTime;
    std::int64_t Capacity;
  };
  for (const Case c : {Case{{1, 2, 44100, 16}, 3000, 529200}, Case{{1, 1, 8000, 8}, 10, 1024}}) {
    // Each round writes the same file name again; the chain of the round before is already
    // destroyed by then.
    WriteFileBytes(dir / "source.wav", WaveFile(c.Layout, Tone(c.Layout, 100)));
    WaveChainFactory factory;
    factory.Threaded = true;
    factory.BufferTime = c.BufferTime;
    auto chain = factory.OpenRead((dir / "source.wav").string());
    ASSERT_TRUE(chain);
    ThreadStream* thread = TopThread(*chain);
    ASSERT_TRUE(thread);
    EXPECT_EQ(thread->FIFO().Capacity(), c.Capacity);
  }
}
