#pragma once
// Root of the library's streams, file wrappers and factories: not copyable,
// destroyed through the base, and able to name its own class.

#include <string>

class TDSObject {
public:
    TDSObject() = default;
    virtual ~TDSObject() = default;
    TDSObject(const TDSObject&) = delete;
    TDSObject& operator=(const TDSObject&) = delete;

    // The name of the object's dynamic class, such as "TDSCombinedStream".
    std::string ClassName() const;
};
