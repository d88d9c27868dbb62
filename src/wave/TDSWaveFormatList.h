// A list that owns wave formats, such as a conversion path (its first item
// the source format, its last the target). Destroying the list destroys the
// items from index 0 on. Indexes out of range raise EDSError.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "wave/TDSWaveFormat.h"

namespace ondrix::wave {

class TDSWaveFormatList {
 public:
  TDSWaveFormatList() = default;
  ~TDSWaveFormatList();
  TDSWaveFormatList(const TDSWaveFormatList&) = delete;
  TDSWaveFormatList& operator=(const TDSWaveFormatList&) = delete;

  std::size_t Count() const { return fItems.size(); }
  bool Empty() const { return fItems.empty(); }
  TDSWaveFormat& Items(std::size_t Index) const;
  TDSWaveFormat& operator[](std::size_t Index) const { return Items(Index); }
  TDSWaveFormat& First() const { return Items(0); }
  TDSWaveFormat& Last() const;

  // Takes Format (not none); returns its index.
  std::size_t Add(std::unique_ptr<TDSWaveFormat> Format);
  void Insert(std::size_t Index, std::unique_ptr<TDSWaveFormat> Format);
  // Destroys the item.
  void Delete(std::size_t Index);
  // Removes the item and hands it to the caller.
  std::unique_ptr<TDSWaveFormat> Extract(std::size_t Index);
  // Destroys every item, index 0 first.
  void Clear();

 private:
  std::vector<std::unique_ptr<TDSWaveFormat>> fItems;
};

}  // namespace ondrix::wave
