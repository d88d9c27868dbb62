// SPDX-License-Identifier: GPL-3.0-or-later
#include "wave/WaveFormatList.h"

#include "stream/LibraryError.h"

namespace ondrix::wave {

// Keeps wave formats in a vector of owning pointers. Add and Insert refuse null and Extract closes
// the gap it makes, so the accessors test only the index before they dereference. Delete is an
// Extract whose result is dropped.
WaveFormatList::~WaveFormatList() { Clear(); }

WaveFormat& WaveFormatList::Items(std::size_t Index) const {
  stream::CheckOrRaise(Index < fItems.size());
  return *fItems[Index];
}

WaveFormat& WaveFormatList::Last() const {
  stream::CheckOrRaise(!fItems.empty());
  return *fItems.back();
}

std::size_t WaveFormatList::Add(std::unique_ptr<WaveFormat> Format) {
  stream::CheckOrRaise(Format != nullptr);
  fItems.push_back(std::move(Format));
  return fItems.size() - 1;
}

void WaveFormatList::Insert(std::size_t Index, std::unique_ptr<WaveFormat> Format) {
  stream::CheckOrRaise(Format != nullptr && Index <= fItems.size());
  fItems.insert(fItems.begin() + static_cast<std::ptrdiff_t>(Index), std::move(Format));
}

void WaveFormatList::Delete(std::size_t Index) { Extract(Index).reset(); }

std::unique_ptr<WaveFormat> WaveFormatList::Extract(std::size_t Index) {
  stream::CheckOrRaise(Index < fItems.size());
  // The moved-from slot holds null until the erase below closes it and shifts the later items down
  // one index.
  auto Item = std::move(fItems[Index]);
  fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(Index));
  return Item;
}

void WaveFormatList::Clear() {
  // Resets one by one because vector::clear promises no order of destruction.
  for (auto& Item : fItems) Item.reset();
  fItems.clear();
}

}  // namespace ondrix::wave
