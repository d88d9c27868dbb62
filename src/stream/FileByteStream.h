// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A ByteStream over a file of the file system, unbuffered: every Read and Write
// goes to the file (callers move blocks, not single bytes). Reads return fewer
// bytes than asked only at the end of the file. A failed call answers -1 and
// keeps the reason for ErrorText. Close reports whether the file was closed
// cleanly; the destructor closes without telling.

#include <cstdint>
#include <memory>
#include <string>

#include "stream/ByteStream.h"

namespace ondrix::stream {

enum class FileMode {
  OpenRead,       // an existing file, read only
  OpenReadWrite,  // an existing file, read and write
  Create,         // a new or emptied file, read and write
};

class FileByteStream : public ByteStream {
 public:
  // The open file, or none; then *Error (when given) says which file could
  // not be opened and why.
  static std::unique_ptr<FileByteStream> Open(const std::string& FileName, FileMode Mode, std::string* Error = nullptr);
  ~FileByteStream() override;

  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, ByteSeekOrigin Origin) override;

  // Closes the file; false when that failed or an earlier write had failed.
  // Later calls answer -1.
  bool Close();

  const std::string& FileName() const { return fFileName; }
  // The file name and the reason of the last failure, or empty.
  std::string ErrorText() const;

 private:
  FileByteStream(int Handle, std::string FileName);
  std::int64_t Fail();

  int fHandle;
  std::string fFileName;
  int fLastError = 0;
  bool fWriteFailed = false;
};

}  // namespace ondrix::stream
