#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/FieldCopy.h"
#include "engine/assets/FieldLimit.h"
#include "engine/scene/Component.h"

namespace engine {

/// One designer field of a component type.
struct FieldInfo {
  std::string name;
  /// Decodes the value into the component; false with `error` set when it does not fit.
  std::function<bool(Component&, const FieldSource&, LoadContext&, std::string& error)> decode;
  /// Copies the live value into the same field of a clone, mapping references through the
  /// clone's map. None for a custom field registered without the member it fills.
  std::function<void(const Component& from, Component& to, const CloneMap&)> copy;
};

/// A component type that templates can name.
class ComponentType {
 public:
  const std::string& name() const { return name_; }
  std::type_index type() const { return type_; }
  std::unique_ptr<Component> Create() const { return factory_(); }
  const FieldInfo* FindField(std::string_view name) const;
  const std::vector<FieldInfo>& fields() const { return fields_; }
  std::vector<std::string> FieldNames() const;
  /// A detached instance with default values, for questions about the type.
  const Component& prototype() const;

 private:
  friend class TypeRegistry;
  template <typename T>
  friend class TypeBuilder;
  ComponentType(std::string name, std::type_index type,
                std::function<std::unique_ptr<Component>()> factory)
      : name_(std::move(name)), type_(type), factory_(std::move(factory)) {}

  std::string name_;
  std::type_index type_;
  std::function<std::unique_ptr<Component>()> factory_;
  std::vector<FieldInfo> fields_;
  mutable std::once_flag prototypeMade_;
  mutable std::unique_ptr<Component> prototype_;
};

/// Adds fields to a registered type; returned by TypeRegistry::Register.
template <typename T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType* type) : type_(type) {}

  /// A plain member (of T or of one of its bases) decoded by the codec for its type.
  template <typename M, typename C>
  TypeBuilder& Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "member of another class");
    type_->fields_.push_back(FieldInfo{
        std::move(name),
        [member](Component& c, const FieldSource& v, LoadContext& ctx, std::string& error) {
          return codec::Decode(v, static_cast<T&>(c).*member, ctx, error);
        },
        CopierOf(member)});
    return *this;
  }
  /// A number (or vector of numbers) whose meaning bounds it: a value outside `limit` is a
  /// content error naming the field, like a value of the wrong type.
  template <typename M, typename C>
  TypeBuilder& Field(std::string name, M C::*member, FieldLimit limit) {
    static_assert(std::is_base_of_v<C, T>, "member of another class");
    type_->fields_.push_back(FieldInfo{
        std::move(name),
        [member, limit](Component& c, const FieldSource& v, LoadContext& ctx, std::string& error) {
          M value{};
          if (!codec::Decode(v, value, ctx, error)) return false;
          if (!fieldlimit::Check(value, limit, error)) return false;
          static_cast<T&>(c).*member = value;
          return true;
        },
        CopierOf(member)});
    return *this;
  }

  /// A field with its own decoder.
  TypeBuilder& Custom(std::string name,
                      std::function<bool(T&, const FieldSource&, LoadContext&, std::string&)> fn) {
    type_->fields_.push_back(FieldInfo{
        std::move(name),
        [fn = std::move(fn)](Component& c, const FieldSource& v, LoadContext& ctx,
                             std::string& error) { return fn(static_cast<T&>(c), v, ctx, error); },
        nullptr});
    return *this;
  }
  /// A field with its own decoder that fills `member`; clones copy the member.
  template <typename M, typename C>
  TypeBuilder& Custom(std::string name, M C::*member,
                      std::function<bool(T&, const FieldSource&, LoadContext&, std::string&)> fn) {
    static_assert(std::is_base_of_v<C, T>, "member of another class");
    Custom(std::move(name), std::move(fn));
    type_->fields_.back().copy = CopierOf(member);
    return *this;
  }

 private:
  template <typename M, typename C>
  static auto CopierOf(M C::*member) {
    return [member](const Component& from, Component& to, const CloneMap& map) {
      fieldcopy::Copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, map);
    };
  }

  ComponentType* type_;
};

/// Every component type that templates may name, with its designer fields. Each library
/// registers its types once through its own Register...Types function.
class TypeRegistry {
 public:
  static TypeRegistry& Global();

  /// Registers T under `name`; registering the same name again replaces the fields.
  template <typename T>
  TypeBuilder<T> Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "components only");
    static_assert(std::is_default_constructible_v<T>, "templates build components by default");
    auto type = std::unique_ptr<ComponentType>(new ComponentType(
        name, std::type_index(typeid(T)), [] { return std::unique_ptr<Component>(new T()); }));
    ComponentType* raw = type.get();
    byType_[raw->type()] = raw;
    byName_[name] = std::move(type);
    return TypeBuilder<T>(raw);
  }

  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(std::type_index type) const;
  /// Every registered type name, for messages about an unknown one.
  std::vector<std::string> Names() const;
  /// Registered name of a component's type, or empty.
  std::string_view NameOf(const Component& c) const;

 private:
  std::unordered_map<std::string, std::unique_ptr<ComponentType>> byName_;
  std::unordered_map<std::type_index, ComponentType*> byType_;
};

}  // namespace engine
