// SPDX-License-Identifier: GPL-3.0-or-later
// Opens arbitrary bytes as a WAVE file through the stream-backed path, reads
// the data to the end in blocks of changing sizes, then writes what it read
// into a new file in memory with the same format and reads that back: both
// must agree. Any crash, leak, undefined behaviour or escaping exception is a
// finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "stream/MemoryByteStream.h"
#include "stream/StreamOverBytes.h"
#include "wave/WaveFileStream.h"

using namespace ondrix::stream;
using namespace ondrix::wave;

namespace {

std::vector<std::uint8_t> ReadToEnd(Stream& stream, std::size_t FirstBlock) {
  std::vector<std::uint8_t> Out;
  std::vector<std::uint8_t> Block(70000);
  std::size_t Size = FirstBlock % 9000 + 1;
  for (;;) {
    const std::int64_t n = stream.Read(MakeBlock(Block.data(), static_cast<std::int64_t>(Size)));
    if (n < 0 || n > static_cast<std::int64_t>(Size)) std::abort();
    if (n == 0) break;
    Out.insert(Out.end(), Block.begin(), Block.begin() + n);
    Size = Size * 7 % Block.size() + 1;
  }
  return Out;
}

void Check(bool Condition) {
  if (!Condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  MemoryByteStream memory(std::vector<std::uint8_t>(Data, Data + Size));
  StreamOverBytes Source(memory);
  std::string Why;
  auto stream = WaveFileStream::OpenReadStream(Source, &Why);
  if (!stream) {
    Check(!Why.empty());
    return 0;
  }
  const std::int64_t Length = stream->GetSize();
  Check(Length >= 0 && Length <= static_cast<std::int64_t>(Size));
  const auto Audio = ReadToEnd(*stream, Size);
  Check(static_cast<std::int64_t>(Audio.size()) == Length);
  Check(stream->Seek(SeekFromBeginning(0)) && stream->GetPosition() == 0);
  WaveStreamFormat& Format = *stream->GetFormat();
  Check(Format.Format().Size() <= Format.Format().Capacity());
  (void)stream->Warning();

  MemoryByteStream Copy;
  StreamOverBytes Target(Copy);
  {
    auto Writer = WaveFileStream::OpenWriteStream(Target, Format);
    Check(Writer != nullptr);
    Check(Writer->Write(MakeBlock(Audio.data(), static_cast<std::int64_t>(Audio.size()))) ==
          static_cast<std::int64_t>(Audio.size()));
    Check(Writer->Finish());
  }
  Check(Target.Seek(SeekFromBeginning(0)));
  auto Reread = WaveFileStream::OpenReadStream(Target, &Why);
  // A record the reader refuses could not have been read in the first place.
  Check(Reread != nullptr);
  Check(ReadToEnd(*Reread, 8000) == Audio);
  Check(Reread->GetFormat()->Format().Matches(Format.Format()));
  return 0;
}
