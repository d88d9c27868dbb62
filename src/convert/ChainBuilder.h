// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Collects the links of one chain while it is built, bottom (the WAVE file
// stream) first, and hands them out as one stream. The factory owns the links
// only until Chain hands them out or Clear destroys them (top first). A
// factory lives for the building of one chain; one thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stream/LibraryObject.h"
#include "stream/Stream.h"

namespace ondrix::wave {
class WaveFileStream;
class WaveFormat;
class WaveStreamFormat;
}  // namespace ondrix::wave

namespace ondrix::convert {

class ChainBuilder : public stream::LibraryObject {
 public:
  std::string ClassName() const override { return "TDSStreamFactory"; }
  // The WAVE file to open or create, by name...
  explicit ChainBuilder(std::string FileName);
  // ...or held by a stream, which is borrowed and must outlive the chain.
  explicit ChainBuilder(stream::Stream& FileStream);
  ~ChainBuilder() override;

  // A thread stream of FIFO Size bytes over Stream (the chain's top link),
  // or none.
  virtual std::unique_ptr<stream::Stream> CreateThreadStream(stream::Stream& stream, std::int64_t Size) = 0;

  // Stream becomes the top link; its format becomes LastFormat.
  void AddLink(std::unique_ptr<stream::Stream> stream);
  // Destroys the links, the top one first.
  void Clear();
  // Hands the links out: none when there is no link, the link itself when
  // there is one, else a StreamChain over them.
  std::unique_ptr<stream::Stream> Chain();

  // The WAVE file opened for reading, or none (*Why, when given, says why).
  std::unique_ptr<wave::WaveFileStream> OpenFileStream(std::string* Why = nullptr);
  // The WAVE file created for writing with Format's format and fact, or none.
  std::unique_ptr<wave::WaveFileStream> CreateFileStream(const wave::WaveStreamFormat& Format,
                                                         std::string* Why = nullptr);

  // Puts a thread stream with a FIFO of Milliseconds of the top link's
  // audio on top; nothing when there is no link yet or no thread stream is
  // made. An incomplete top format raises LibraryError.
  void AddThreadStream(std::int64_t Milliseconds);

  // The top link, or none; the format of the top link (empty when none).
  stream::Stream* Last() const { return fLast; }
  wave::WaveFormat& LastFormat() const { return *fLastFormat; }
  std::size_t LinkCount() const { return fLinks.size(); }

 private:
  std::vector<std::unique_ptr<stream::Stream>> fLinks;
  stream::Stream* fLast = nullptr;
  std::unique_ptr<wave::WaveFormat> fLastFormat;
  std::string fFileName;
  stream::Stream* fFileStream = nullptr;
};

// Builds read chains: its thread stream reads the chain ahead.
class ReadChainBuilder final : public ChainBuilder {
 public:
  std::string ClassName() const override { return "TDSReadStreamFactory"; }
  using ChainBuilder::ChainBuilder;
  std::unique_ptr<stream::Stream> CreateThreadStream(stream::Stream& stream, std::int64_t Size) override;
};

// Builds write chains: its thread stream writes behind the chain's user.
class WriteChainBuilder final : public ChainBuilder {
 public:
  std::string ClassName() const override { return "TDSWriteStreamFactory"; }
  using ChainBuilder::ChainBuilder;
  std::unique_ptr<stream::Stream> CreateThreadStream(stream::Stream& stream, std::int64_t Size) override;
};

}  // namespace ondrix::convert
