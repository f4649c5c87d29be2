/*
 * Turns a runtime type into a bare class name by demangling it and cutting off the namespaces.
 */
#include "game/core/TypeNames.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

std::string ShortTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  size_t angle = name.find('<');
  // Searching no further than the first '<' keeps template arguments whole: a::Box<b::Item> gives
  // Box<b::Item>.
  size_t cut = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
  return cut == std::string::npos ? name : name.substr(cut + 2);
}
