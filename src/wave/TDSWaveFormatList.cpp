/*
 * Keeps wave formats in order and owns them: Add and Insert take an item over, Extract gives one
 * back, and Delete is an Extract whose result is destroyed. Arguments are checked before the
 * vector is touched, so a refused call changes nothing.
 */
#include "wave/TDSWaveFormatList.h"

#include "stream/EDSError.h"

namespace ondrix::wave {

TDSWaveFormatList::~TDSWaveFormatList() { Clear(); }

TDSWaveFormat& TDSWaveFormatList::Items(std::size_t Index) const {
  stream::DSCheck(Index < fItems.size());
  return *fItems[Index];
}

TDSWaveFormat& TDSWaveFormatList::Last() const {
  stream::DSCheck(!fItems.empty());
  return *fItems.back();
}

std::size_t TDSWaveFormatList::Add(std::unique_ptr<TDSWaveFormat> Format) {
  stream::DSCheck(Format != nullptr);
  fItems.push_back(std::move(Format));
  return fItems.size() - 1;
}

void TDSWaveFormatList::Insert(std::size_t Index, std::unique_ptr<TDSWaveFormat> Format) {
  stream::DSCheck(Format != nullptr && Index <= fItems.size());
  fItems.insert(fItems.begin() + static_cast<std::ptrdiff_t>(Index), std::move(Format));
}

void TDSWaveFormatList::Delete(std::size_t Index) { Extract(Index).reset(); }

std::unique_ptr<TDSWaveFormat> TDSWaveFormatList::Extract(std::size_t Index) {
  stream::DSCheck(Index < fItems.size());
  auto Item = std::move(fItems[Index]);
  fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(Index));
  return Item;
}

void TDSWaveFormatList::Clear() {
  // std::vector does not promise the order in which clear destroys its items; resetting them one
  // by one fixes it.
  for (auto& Item : fItems) Item.reset();
  fItems.clear();
}

}  // namespace ondrix::wave
