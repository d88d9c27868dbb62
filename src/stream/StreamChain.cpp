// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream/StreamChain.h"

#include "stream/LibraryError.h"

namespace ondrix::stream {

StreamChain::StreamChain(std::vector<std::unique_ptr<Stream>> Links) : fLinks(std::move(Links)), fLast(nullptr) {
  // Tested before back() is called, which is undefined on an empty vector. If a check raises, the
  // links already moved into fLinks are destroyed with it.
  CheckOrRaise(!fLinks.empty());
  for (const auto& link : fLinks) CheckOrRaise(link != nullptr);
  fLast = fLinks.back().get();
}

StreamChain::~StreamChain() {
  // The links are then popped one by one from the back, because the order in which a vector
  // destroys its elements is not one to rely on.
  fLast = nullptr;
  while (!fLinks.empty()) fLinks.pop_back();
}

std::int64_t StreamChain::GetPosition() { return fLast->GetPosition(); }

StreamFormat* StreamChain::GetFormat() { return fLast->GetFormat(); }

std::int64_t StreamChain::Read(const MemoryBlock& Block) { return fLast->Read(Block); }

std::int64_t StreamChain::Write(const MemoryBlock& Block) { return fLast->Write(Block); }

bool StreamChain::Seek(const SeekRequest& S) { return fLast->Seek(S); }

}  // namespace ondrix::stream
