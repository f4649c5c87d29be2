#pragma once
#include <string_view>

/// Where in the scene hierarchy a component singleton lives: object names separated by "/".
/// A class declares it as `static constexpr MonoSingletonPath kMonoSingletonPath{"A/B"};`;
/// subclasses inherit the declaration.
struct MonoSingletonPath {
  const char* pathInHierarchy;
  constexpr explicit MonoSingletonPath(const char* path) : pathInHierarchy(path) {}
  std::string_view PathInHierarchy() const { return pathInHierarchy ? pathInHierarchy : ""; }
};
