/*
 * Demangles a type's name through the C++ ABI, falling back to the raw name on failure.
 */
#include "stream/ClassName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

std::string ClassNameOf(const std::type_info& Type)
{
    int status = 0;
    // __cxa_demangle returns malloc memory, hence std::free.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(Type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(Type.name());
}
