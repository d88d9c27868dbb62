// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The batch's road through the factory, for the end-to-end tests: a source
// WAVE file opened as a read chain, pumped in 8000-byte blocks into a write
// chain with the MPEG Layer-3 target, and the write chain finished.

#include <gtest/gtest.h>

#include <lame/lame.h>

#include "ConvertTestSupport.h"
#include "convert/Chains.h"
#include "convert/WaveChainFactory.h"

// Copies Source into Dest in 8000-byte blocks until Source ends; the count
// copied, or -1 when a read or a write failed.
inline std::int64_t Pump(ondrix::stream::Stream& Source, ondrix::stream::Stream& Dest) {
  Bytes block(8000);
  std::int64_t total = 0;
  for (;;) {
    const std::int64_t n = Source.Read(ondrix::stream::MakeBlock(block.data(), 8000));
    if (n < 0) return -1;
    if (n == 0) return total;
    if (Dest.Write(ondrix::stream::MakeBlock(block.data(), n)) != n) return -1;
    total += n;
  }
}

struct ChainOptions {
  bool RealTime = false;
  bool ThreadedRead = false;
  bool ThreadedWrite = false;
};

// Compresses Source into Dest as the batch does; true when every step worked
// and the write chain finished cleanly.
inline bool Compress(const std::string& Source, const std::string& Dest, ChainOptions Options = {},
                     const ondrix::wave::WaveFormat* Target = nullptr) {
  ondrix::convert::WaveChainFactory factory;
  factory.Threaded = Options.ThreadedRead;
  std::string why;
  std::unique_ptr<ondrix::stream::Stream> reader = factory.OpenRead(Source, &why);
  EXPECT_TRUE(reader) << why;
  if (!reader) return false;
  factory.Reset();
  factory.TargetFormat().Assign(Target ? Target : Mp3Target().get());
  factory.RealTime = Options.RealTime;
  factory.Threaded = Options.ThreadedWrite;
  auto* format = dynamic_cast<ondrix::wave::WaveStreamFormat*>(reader->GetFormat());
  EXPECT_TRUE(format);
  std::unique_ptr<ondrix::stream::Stream> writer = factory.CreateWrite(Dest, *format, &why);
  EXPECT_TRUE(writer) << why;
  if (!writer) return false;
  const bool pumped = Pump(*reader, *writer) >= 0;
  reader.reset();
  return ondrix::convert::Chains::Finish(std::move(writer)) && pumped;
}

// libmp3lame called directly with the MPEG Layer-3 codec's settings for a
// non-real-time link: constant bit rate, joint stereo, no tag frames.
inline Bytes EncodeWithLame(const std::int16_t* Interleaved, std::int64_t Frames, int Channels, int Rate, int Kbit) {
  lame_global_flags* lame = lame_init();
  lame_set_num_channels(lame, Channels);
  lame_set_in_samplerate(lame, Rate);
  lame_set_out_samplerate(lame, Rate);
  lame_set_mode(lame, Channels == 1 ? MONO : JOINT_STEREO);
  lame_set_VBR(lame, vbr_off);
  lame_set_brate(lame, Kbit);
  lame_set_quality(lame, 2);
  lame_set_bWriteVbrTag(lame, 0);
  lame_set_write_id3tag_automatic(lame, 0);
  EXPECT_GE(lame_init_params(lame), 0);
  Bytes out(static_cast<std::size_t>(Frames * 5 / 4 + 7200) + 16384);
  std::size_t used = 0;
  const int chunk = 1152 * 8;
  for (std::int64_t at = 0; at < Frames; at += chunk) {
    const int n = static_cast<int>(std::min<std::int64_t>(chunk, Frames - at));
    auto* samples = const_cast<short*>(Interleaved + at * Channels);
    const int made =
        Channels == 2
            ? lame_encode_buffer_interleaved(lame, samples, n, out.data() + used, static_cast<int>(out.size() - used))
            : lame_encode_buffer(lame, samples, samples, n, out.data() + used, static_cast<int>(out.size() - used));
    EXPECT_GE(made, 0);
    used += static_cast<std::size_t>(made);
  }
  const int made = lame_encode_flush(lame, out.data() + used, static_cast<int>(out.size() - used));
  EXPECT_GE(made, 0);
  used += static_cast<std::size_t>(made);
  lame_close(lame);
  out.resize(used);
  return out;
}
