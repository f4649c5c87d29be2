#pragma once
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "game/core/TypeNames.h"

/// Builds singletons through their non-public parameterless constructor. A singleton class makes
/// its constructor private or protected and befriends ObjectFactory, so nobody else can make one.
class ObjectFactory {
 public:
  template <typename T>
  static std::unique_ptr<T> CreateNonPublicConstructorObject() {
    if constexpr (std::is_default_constructible_v<T>) {
      // A public parameterless constructor would let anyone build a second instance.
      throw std::runtime_error(Message<T>());
    } else {
      // A class without an accessible parameterless constructor fails to compile here.
      return std::unique_ptr<T>(new T());
    }
  }

 private:
  template <typename T>
  static std::string Message() {
    return "Non-Public Constructor() not found! in " + ShortTypeName<T>();
  }
};
