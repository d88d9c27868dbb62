// SPDX-License-Identifier: GPL-3.0-or-later
// A disk file as the byte store of a multimedia file.
#pragma once

#include <memory>
#include <string>

#include "wave/ByteStore.h"

namespace ondrix::wave {

class DiskStore final : public ByteStore {
 public:
  // Flags: MMIO_READ, MMIO_WRITE or MMIO_READWRITE, with MMIO_CREATE to create
  // or empty the file. None when the file cannot be opened; errno tells why.
  static std::unique_ptr<DiskStore> Open(const std::string& FileName, std::uint32_t Flags);
  ~DiskStore() override;

  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, StoreOrigin Origin) override;
  bool Close() override;

 private:
  explicit DiskStore(int Descriptor) : fDescriptor(Descriptor) {}
  int fDescriptor;
};

}  // namespace ondrix::wave
