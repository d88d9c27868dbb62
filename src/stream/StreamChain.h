// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A chain of streams presented as one. The links run from the innermost (the
// file) to the outermost, each built over the one before; every operation goes
// to the outermost link alone, which reaches the others. The chain owns its
// links and destroys them from the outermost down, so a link that writes its
// last bytes while it is destroyed still has the links beneath it.

#include <memory>
#include <string>
#include <vector>

#include "stream/Stream.h"

namespace ondrix::stream {

class StreamChain : public Stream {
 public:
  std::string ClassName() const override { return "TDSCombinedStream"; }
  // Takes every link; an empty list or a missing link raises LibraryError.
  explicit StreamChain(std::vector<std::unique_ptr<Stream>> Links);
  ~StreamChain() override;

  std::int64_t GetPosition() override;
  StreamFormat* GetFormat() override;
  std::int64_t Read(const MemoryBlock& Block) override;
  std::int64_t Write(const MemoryBlock& Block) override;
  bool Seek(const SeekRequest& S) override;

  std::size_t LinkCount() const { return fLinks.size(); }
  // The link at Index, 0 being the innermost.
  Stream& Link(std::size_t Index) const { return *fLinks.at(Index); }

 private:
  std::vector<std::unique_ptr<Stream>> fLinks;
  Stream* fLast;
};

}  // namespace ondrix::stream
