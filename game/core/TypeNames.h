#pragma once
#include <string>
#include <typeinfo>

/// The class's own name without namespaces, as error messages and created objects use it.
std::string ShortTypeName(const std::type_info& type);

template <typename T>
std::string ShortTypeName() {
  return ShortTypeName(typeid(T));
}
