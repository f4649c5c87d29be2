/*
 * Wraps a parsed JSON value and, while being constructed, builds a tree of wrappers for its
 * elements and members; these point into the outermost wrapper's own_, so pointers from at() and
 * member() last only as long as that wrapper.
 */
#include "engine/assets/JsonFieldSource.h"

#include <cmath>

namespace engine {

std::string FieldSource::kindName() const {
  if (isNull()) return "null";
  if (isBool()) return "a boolean";
  if (isNumber()) return "a number";
  if (isString()) return "a string";
  if (isArray()) return "a list";
  return "an object";
}

JsonFieldSource::JsonFieldSource(nlohmann::json value) : own_(std::move(value)), j_(&own_) {
  BuildParts();
}

JsonFieldSource::JsonFieldSource(View, const nlohmann::json& part) : j_(&part) { BuildParts(); }

void JsonFieldSource::BuildParts() {
  if (j_->is_array()) {
    children_.reserve(j_->size());
    for (const auto& e : *j_) {
      children_.push_back(std::unique_ptr<JsonFieldSource>(new JsonFieldSource(View{}, e)));
    }
  } else if (j_->is_object()) {
    members_.reserve(j_->size());
    for (auto it = j_->begin(); it != j_->end(); ++it) {
      members_.emplace_back(it.key(),
                            std::unique_ptr<JsonFieldSource>(new JsonFieldSource(View{}, *it)));
    }
  }
}

// A whole number written as a float also counts: 4.0 passes, 4.5 does not. asInteger therefore
// converts floats through double instead of reading them as integers.
bool JsonFieldSource::isInteger() const {
  if (j_->is_number_integer()) return true;
  if (!j_->is_number_float()) return false;
  double d = j_->get<double>();
  return std::isfinite(d) && d == std::floor(d);
}

long long JsonFieldSource::asInteger() const {
  return j_->is_number_integer() ? j_->get<long long>() : static_cast<long long>(j_->get<double>());
}

const FieldSource* JsonFieldSource::member(std::string_view key) const {
  // Linear search over the views built once; an absent key gives null.
  for (const auto& [k, v] : members_) {
    if (k == key) return v.get();
  }
  return nullptr;
}

}  // namespace engine
