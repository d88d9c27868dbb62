// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Root of the library's streams, file wrappers and factories: not copyable,
// destroyed through the base, and able to name its own class.
//
// A class's name is written in the class itself (each class of the library
// states it), never taken from the compiler, so that the messages that name
// a class keep their words whatever the class is called in the code.

#include <string>

namespace ondrix::stream {

class LibraryObject {
 public:
  LibraryObject() = default;
  virtual ~LibraryObject() = default;
  LibraryObject(const LibraryObject&) = delete;
  LibraryObject& operator=(const LibraryObject&) = delete;

  // The name of the object's class in messages, such as "TDSCombinedStream";
  // a class that does not state one answers with its nearest base's.
  virtual std::string ClassName() const;
};

}  // namespace ondrix::stream
