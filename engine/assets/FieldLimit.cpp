/*
 * Words a numeric limit and checks values against it, so that the refusal and the rule come from
 * the same bounds. Vectors go through Elements, which applies one limit to each coordinate.
 */
#include "engine/assets/FieldLimit.h"

#include <cmath>
#include <cstdio>

namespace engine {
namespace {

std::string Number(double d) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", d);
  return text;
}

}  // namespace

std::string FieldLimit::Words() const {
  const bool low = std::isfinite(min);
  const bool high = std::isfinite(max);
  std::string words = "a number";
  if (low && high && !minExcluded) return words + " from " + Number(min) + " to " + Number(max);
  // An infinite bound is left unsaid. A range with an excluded minimum also comes this way: above
  // 0 with a maximum of 10 reads "a number above 0 and at most 10".
  if (low) words += (minExcluded ? " above " : " of at least ") + Number(min);
  if (low && high) return words + " and at most " + Number(max);
  if (high) words += " of at most " + Number(max);
  return words;
}

bool FieldLimit::Check(double v, std::string& error) const {
  if (Allows(v)) return true;
  error = "expected " + Words() + ", found " + Number(v);
  return false;
}

namespace fieldlimit {
namespace {

// Stops at the first bad element: (3, 50) under 0 to 10 gives "element 1: expected a number from 0
// to 10, found 50".
bool Elements(const float* values, int count, const FieldLimit& limit, std::string& error) {
  for (int i = 0; i < count; ++i) {
    if (!limit.Check(values[i], error)) {
      error = "element " + std::to_string(i) + ": " + error;
      return false;
    }
  }
  return true;
}

}  // namespace

bool Check(const Vec2& value, const FieldLimit& limit, std::string& error) {
  const float values[] = {value.x, value.y};
  return Elements(values, 2, limit, error);
}

bool Check(const Vec3& value, const FieldLimit& limit, std::string& error) {
  const float values[] = {value.x, value.y, value.z};
  return Elements(values, 3, limit, error);
}

}  // namespace fieldlimit
}  // namespace engine
