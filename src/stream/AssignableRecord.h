// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Root of the library's format and fact records, with the copy protocol:
// Dest.Assign(Source) copies Source's state when Dest's class knows Source's
// class; otherwise Source.AssignTo(Dest) gets the chance, and the default of
// that raises ConversionError "Cannot assign a <source class> to a <dest class>"
// ("nil" for no source). Clone makes a fresh object of the receiver's own
// class through Create and assigns the receiver to it; the caller owns it.

#include <memory>
#include <string>

namespace ondrix::stream {

class AssignableRecord {
 public:
  AssignableRecord() = default;
  virtual ~AssignableRecord() = default;
  AssignableRecord(const AssignableRecord&) = delete;
  AssignableRecord& operator=(const AssignableRecord&) = delete;

  // Copies Source (which may be none) into this object. Classes replace it
  // for the sources they know and call the base for the rest.
  virtual void Assign(const AssignableRecord* Source);
  // A new object of this object's class in its default state: every
  // concrete class replaces it.
  virtual std::unique_ptr<AssignableRecord> Create() const = 0;
  std::unique_ptr<AssignableRecord> Clone() const;

  // The name of the object's class in messages, such as "TDSWaveFormat";
  // a class that does not state one answers with its nearest base's.
  virtual std::string ClassName() const;

 protected:
  // Copies this object into Dest, for a Dest whose class does not know this
  // one. The default raises the conversion error.
  virtual void AssignTo(AssignableRecord& Dest) const;
  // Raises "Cannot assign a <Source's class or nil> to a <this class>".
  [[noreturn]] void AssignError(const AssignableRecord* Source) const;
};

// Clone with the static type kept: CloneOf(format) is a unique_ptr<WaveFormat>.
template <class T>
std::unique_ptr<T> CloneOf(const T& Object) {
  std::unique_ptr<AssignableRecord> copy = Object.Clone();
  return std::unique_ptr<T>(static_cast<T*>(copy.release()));
}

}  // namespace ondrix::stream
