// SPDX-License-Identifier: GPL-3.0-or-later
// The whole read chain and the codecs over arbitrary bytes: the file list's
// classification (ReadFileInfo), the preview player's read chain with a
// 16-bit PCM target read to the end, the batch's two chains into an MPEG
// Layer-3 WAVE file, and that file read back. Any crash, leak, undefined
// behaviour, hang or escaping exception is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/FileList.h"
#include "convert/Chains.h"
#include "convert/WaveChainFactory.h"
#include "stream/Stream.h"
#include "wave/WaveFileStream.h"
#include "wave/WaveFormat.h"
#include "wave/WaveStreamFormat.h"

using namespace ondrix::app;
using namespace ondrix::convert;
using namespace ondrix::stream;
using namespace ondrix::wave;

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

const std::string& Folder() {
  static const std::string Path = [] {
    std::string Pattern = (std::filesystem::temp_directory_path() / "ondrix-fuzz-XXXXXX").string();
    Check(mkdtemp(Pattern.data()) != nullptr);
    return Pattern;
  }();
  return Path;
}

// Reads a chain to its end; the bytes read, or -1 after a failure.
std::int64_t Drain(Stream& stream, Stream* Into = nullptr) {
  std::vector<std::uint8_t> Block(8000);
  std::int64_t Total = 0;
  for (;;) {
    const std::int64_t n = stream.Read(MakeBlock(Block.data(), 8000));
    if (n < 0) return -1;
    if (n == 0) return Total;
    Check(n <= 8000);
    if (Into != nullptr && Into->Write(MakeBlock(Block.data(), n)) != n) return -1;
    Total += n;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string In = Folder() + "/in.wav", Out = Folder() + "/in!.wav";
  {
    std::ofstream File(In, std::ios::binary | std::ios::trunc);
    File.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  const FileInfo Info = ReadFileInfo(In);
  if (!Info.Readable) {
    Check(!Info.Why.empty());
    return 0;
  }

  {
    WaveChainFactory Player;
    Player.TargetFormat().SetFormatTag(WAVE_FORMAT_PCM);
    Player.TargetFormat().SetBitsPerSample(16);
    std::string Why;
    if (auto Chain = Player.OpenRead(In, &Why)) {
      Drain(*Chain);
    } else {
      Check(!Why.empty());
    }
  }

  WaveChainFactory batch;
  std::string Why;
  std::unique_ptr<Stream> Source = batch.OpenRead(In, &Why);
  Check(Source != nullptr);
  auto* Format = dynamic_cast<WaveStreamFormat*>(Source->GetFormat());
  Check(Format != nullptr);
  batch.Reset();
  WaveFormat& Target = batch.TargetFormat();
  Target.SetFormatTag(WAVE_FORMAT_MPEGLAYER3);
  Target.SetChannels(1);
  Target.SetSamplesPerSec(22050);
  Target.SetBitsPerSample(0);
  batch.RealTime = true;
  std::unique_ptr<Stream> Dest = batch.CreateWrite(Out, *Format, &Why);
  if (!Dest) {
    Check(!Why.empty());
    return 0;
  }
  const bool Pumped = Drain(*Source, Dest.get()) >= 0;
  Source.reset();
  if (Chains::Finish(std::move(Dest)) && Pumped) {
    const FileInfo Written = ReadFileInfo(Out);
    Check(Written.Readable && Written.FormatTag == WAVE_FORMAT_MPEGLAYER3);
    WaveChainFactory Back;
    Back.TargetFormat().SetFormatTag(WAVE_FORMAT_PCM);
    Back.TargetFormat().SetBitsPerSample(16);
    auto Decoded = Back.OpenRead(Out, &Why);
    Check(Decoded != nullptr && Drain(*Decoded) >= 0);
  }
  std::filesystem::remove(Out);
  return 0;
}
