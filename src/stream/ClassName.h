#pragma once
// The class name of an object's dynamic type as written in the source
// ("TDSCombinedStream"), for the messages that name a class.

#include <string>
#include <typeinfo>

std::string ClassNameOf(const std::type_info& Type);

template <class T>
std::string ClassNameOf(const T& Object)
{
    return ClassNameOf(typeid(Object));
}
