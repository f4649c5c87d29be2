/*
 * Carries one event argument of any copyable type together with a function that can write it as
 * JSON. The constructor or Set picks that function while the static type is still known, so
 * AppendJson needs no type lookup later. AppendValue chooses the JSON form at compile time and
 * calls itself for references, pointers to containers and list elements.
 */
#pragma once
#include <any>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

/// One argument of an announcement: any value, plus how the trace writes it (numbers, strings,
/// booleans and vectors as JSON values, scene objects and components by their object's name).
class EventValue {
 public:
  template <typename T>
  EventValue(T value) : value_(std::move(value)), json_(&Json<T>) {}
  // Text is stored as std::string, so As<std::string>() finds it and the value doesn't depend on
  // the caller's buffer.
  EventValue(const char* text) : EventValue(std::string(text)) {}

  /// The value if it holds exactly a T, else none.
  template <typename T>
  T* As() {
    // The type must match exactly: a stored int isn't found by As<float>(), which returns null.
    return std::any_cast<T>(&value_);
  }
  template <typename T>
  const T* As() const {
    return std::any_cast<T>(&value_);
  }
  template <typename T>
  void Set(T value) {
    // Value and writer must change together, because Json<T> dereferences the cast without
    // checking it.
    value_ = std::move(value);
    json_ = &Json<T>;
  }
  void AppendJson(std::string& out) const { json_(value_, out); }

 private:
  template <typename T>
  static void Json(const std::any& v, std::string& out) {
    AppendValue(*std::any_cast<T>(&v), out);
  }

  static void AppendNumber(double v, std::string& out);
  static void AppendString(const std::string& s, std::string& out);
  static void AppendObjectName(const engine::GameObject* go, std::string& out);

  template <typename T>
  static void AppendValue(const T& v, std::string& out) {
    // Comes before the arithmetic case, which also accepts bool and would write a number.
    if constexpr (std::is_same_v<T, bool>) {
      out += v ? "true" : "false";
    } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
      // Everything goes through double, so integers beyond 2^53 can lose their last digits.
      AppendNumber(static_cast<double>(v), out);
    } else if constexpr (std::is_same_v<T, std::string>) {
      // Comes before the range case below, since a string also has begin and end and would be
      // written as a list of characters.
      AppendString(v, out);
    } else if constexpr (std::is_same_v<T, engine::Vec2>) {
      out += '[';
      AppendNumber(v.x, out);
      out += ',';
      AppendNumber(v.y, out);
      out += ']';
    } else if constexpr (std::is_same_v<T, engine::Vec3>) {
      out += '[';
      AppendNumber(v.x, out);
      out += ',';
      AppendNumber(v.y, out);
      out += ',';
      AppendNumber(v.z, out);
      out += ']';
    } else if constexpr (requires { v.get(); }) {
      // Weak references write what they point at, or null once it is gone.
      AppendValue(v.get(), out);
    } else if constexpr (std::is_pointer_v<T>) {
      using P = std::remove_cv_t<std::remove_pointer_t<T>>;
      if constexpr (std::is_base_of_v<engine::Component, P>) {
        AppendObjectName(v ? v->gameObject() : nullptr, out);
      } else if constexpr (std::is_same_v<P, engine::GameObject>) {
        AppendObjectName(v, out);
      } else if constexpr (requires {
                             v->begin();
                             v->end();
                           }) {
        // A pointer to a container writes the contents, not the address.
        if (v) {
          AppendValue(*v, out);
        } else {
          out += "null";
        }
      } else {
        out += "null";
      }
    } else if constexpr (requires {
                           v.begin();
                           v.end();
                         }) {
      // Elements may be lists themselves, so {{1, 2}, {3}} becomes [[1,2],[3]].
      out += '[';
      bool first = true;
      for (const auto& e : v) {
        if (!first) out += ',';
        first = false;
        AppendValue(e, out);
      }
      out += ']';
    } else {
      // Types without a JSON form still write something, which keeps the surrounding array valid.
      out += "null";
    }
  }

  std::any value_;
  void (*json_)(const std::any&, std::string&);
};
