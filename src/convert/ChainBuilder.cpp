// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/ChainBuilder.h"

#include "stream/StreamChain.h"
#include "stream/ThreadStream.h"
#include "wave/WaveFileStream.h"
#include "wave/WaveFormat.h"
#include "wave/WaveStreamFormat.h"

namespace ondrix::convert {

// Links are gathered in fLinks from the bottom up until Chain moves them out as one stream.
// AddLink keeps fLast and fLastFormat in step with the top link, and AddThreadStream relies on
// both: one is the stream it wraps, the other turns its milliseconds into a FIFO size. The
// subclasses differ in the direction of that thread stream. Opening or creating the file adds no
// link by itself; the returned stream becomes one only through AddLink.
ChainBuilder::ChainBuilder(std::string FileName)
    : fLastFormat(wave::WaveFormat::CreateDefault()), fFileName(std::move(FileName)) {}

ChainBuilder::ChainBuilder(stream::Stream& FileStream)
    : fLastFormat(wave::WaveFormat::CreateDefault()), fFileStream(&FileStream) {}

ChainBuilder::~ChainBuilder() { Clear(); }

void ChainBuilder::AddLink(std::unique_ptr<stream::Stream> stream) {
  // The raw pointer is taken before the move empties stream.
  fLast = stream.get();
  fLinks.push_back(std::move(stream));
  fLastFormat->Assign(fLast->GetFormat());
}

void ChainBuilder::Clear() {
  fLast = nullptr;
  while (!fLinks.empty()) fLinks.pop_back();
}

std::unique_ptr<stream::Stream> ChainBuilder::Chain() {
  fLast = nullptr;
  if (fLinks.empty()) return nullptr;
  if (fLinks.size() == 1) {
    std::unique_ptr<stream::Stream> only = std::move(fLinks.front());
    // The moved-from pointer still fills a slot, so the vector is cleared to bring LinkCount back
    // to 0.
    fLinks.clear();
    return only;
  }
  return std::make_unique<stream::StreamChain>(std::move(fLinks));
}

std::unique_ptr<wave::WaveFileStream> ChainBuilder::OpenFileStream(std::string* Why) {
  if (fFileStream) return wave::WaveFileStream::OpenReadStream(*fFileStream, Why);
  return wave::WaveFileStream::OpenRead(fFileName, Why);
}

std::unique_ptr<wave::WaveFileStream> ChainBuilder::CreateFileStream(const wave::WaveStreamFormat& Format,
                                                                     std::string* Why) {
  if (fFileStream) {
    auto file = wave::WaveFileStream::OpenWriteStream(*fFileStream, Format);
    // OpenWriteStream takes no Why, so the reason is supplied here.
    if (!file && Why) *Why = "the file could not be written";
    return file;
  }
  return wave::WaveFileStream::OpenWrite(fFileName, Format, Why);
}

void ChainBuilder::AddThreadStream(std::int64_t Milliseconds) {
  if (!fLast) return;
  const std::int64_t size = fLastFormat->MillisecondsToBytes(Milliseconds);
  if (std::unique_ptr<stream::Stream> thread = CreateThreadStream(*fLast, size)) AddLink(std::move(thread));
}

std::unique_ptr<stream::Stream> ReadChainBuilder::CreateThreadStream(stream::Stream& stream, std::int64_t Size) {
  return stream::ThreadStream::CreateReader(stream, Size);
}

std::unique_ptr<stream::Stream> WriteChainBuilder::CreateThreadStream(stream::Stream& stream, std::int64_t Size) {
  return stream::ThreadStream::CreateWriter(stream, Size);
}

}  // namespace ondrix::convert
