// SPDX-License-Identifier: GPL-3.0-or-later
// The byte store under a multimedia file (BufferedFile): a disk file or, with
// StreamStore, any library stream. It keeps its own current position; Read
// and Write transfer there and advance it. Results follow the file calls: a
// byte count (0 at the end of the data), the new absolute position, or -1 on
// failure. One thread at a time.
#pragma once

#include <cstdint>

namespace ondrix::wave {

enum class StoreOrigin : std::uint8_t { Set = 0, Current = 1, End = 2 };

// Open flags of a multimedia file, combined by bitwise or.
inline constexpr std::uint32_t MMIO_READ = 0x0000;
inline constexpr std::uint32_t MMIO_WRITE = 0x0001;
inline constexpr std::uint32_t MMIO_READWRITE = 0x0002;
inline constexpr std::uint32_t MMIO_CREATE = 0x1000;  // create the file, or empty it if it exists

class ByteStore {
 public:
  virtual ~ByteStore() = default;
  ByteStore(const ByteStore&) = delete;
  ByteStore& operator=(const ByteStore&) = delete;

  virtual std::int64_t Read(void* Buffer, std::int64_t Count) = 0;
  virtual std::int64_t Write(const void* Buffer, std::int64_t Count) = 0;
  virtual std::int64_t Seek(std::int64_t Offset, StoreOrigin Origin) = 0;
  // Releases the store; false when that failed (a disk file that could not be
  // closed). Called once, by the file, after its last flush.
  virtual bool Close() = 0;

 protected:
  ByteStore() = default;
};

}  // namespace ondrix::wave
