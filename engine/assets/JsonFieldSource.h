#pragma once
// Private to engine/assets: the FieldSource over a parsed JSON value.
#include <nlohmann/json.hpp>

#include "engine/assets/FieldSource.h"

namespace engine {

/// Holds the value; the sources of its elements and members only look into it, so that a
/// value nested n deep is kept once and not n times.
class JsonFieldSource final : public FieldSource {
 public:
  explicit JsonFieldSource(nlohmann::json value);
  JsonFieldSource(const JsonFieldSource&) = delete;
  JsonFieldSource& operator=(const JsonFieldSource&) = delete;
  bool isNull() const override { return j_->is_null(); }
  bool isBool() const override { return j_->is_boolean(); }
  bool isNumber() const override { return j_->is_number(); }
  bool isInteger() const override;
  bool isString() const override { return j_->is_string(); }
  bool isArray() const override { return j_->is_array(); }
  bool isObject() const override { return j_->is_object(); }
  bool asBool() const override { return j_->get<bool>(); }
  double asNumber() const override { return j_->get<double>(); }
  long long asInteger() const override;
  std::string asString() const override { return j_->get<std::string>(); }
  size_t size() const override { return j_->is_array() ? j_->size() : 0; }
  const FieldSource& at(size_t index) const override { return *children_.at(index); }
  const FieldSource* member(std::string_view key) const override;
  const nlohmann::json& json() const { return *j_; }

 private:
  struct View {};
  JsonFieldSource(View, const nlohmann::json& part);
  void BuildParts();

  nlohmann::json own_;  // the whole value, in the outermost source only
  const nlohmann::json* j_;
  // Views of array elements and object members, built once.
  std::vector<std::unique_ptr<JsonFieldSource>> children_;
  std::vector<std::pair<std::string, std::unique_ptr<JsonFieldSource>>> members_;
};

}  // namespace engine
