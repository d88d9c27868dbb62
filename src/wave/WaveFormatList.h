// SPDX-License-Identifier: GPL-3.0-or-later
// A list that owns wave formats, such as a conversion path (its first item
// the source format, its last the target). Destroying the list destroys the
// items from index 0 on. Indexes out of range raise LibraryError.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "wave/WaveFormat.h"

namespace ondrix::wave {

class WaveFormatList {
 public:
  WaveFormatList() = default;
  ~WaveFormatList();
  WaveFormatList(const WaveFormatList&) = delete;
  WaveFormatList& operator=(const WaveFormatList&) = delete;

  std::size_t Count() const { return fItems.size(); }
  bool Empty() const { return fItems.empty(); }
  WaveFormat& Items(std::size_t Index) const;
  WaveFormat& operator[](std::size_t Index) const { return Items(Index); }
  WaveFormat& First() const { return Items(0); }
  WaveFormat& Last() const;

  // Takes Format (not none); returns its index.
  std::size_t Add(std::unique_ptr<WaveFormat> Format);
  void Insert(std::size_t Index, std::unique_ptr<WaveFormat> Format);
  // Destroys the item.
  void Delete(std::size_t Index);
  // Removes the item and hands it to the caller.
  std::unique_ptr<WaveFormat> Extract(std::size_t Index);
  // Destroys every item, index 0 first.
  void Clear();

 private:
  std::vector<std::unique_ptr<WaveFormat>> fItems;
};

}  // namespace ondrix::wave
