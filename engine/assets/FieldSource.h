#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// Read-only view of one parsed designer value (a JSON value), so that field decoders do not
/// depend on the parser.
class FieldSource {
 public:
  virtual ~FieldSource() = default;
  virtual bool isNull() const = 0;
  virtual bool isBool() const = 0;
  virtual bool isNumber() const = 0;
  virtual bool isInteger() const = 0;
  virtual bool isString() const = 0;
  virtual bool isArray() const = 0;
  virtual bool isObject() const = 0;
  virtual bool asBool() const = 0;
  virtual double asNumber() const = 0;
  virtual long long asInteger() const = 0;
  virtual std::string asString() const = 0;
  /// Elements of an array (0 for anything else).
  virtual size_t size() const = 0;
  virtual const FieldSource& at(size_t index) const = 0;
  /// Member of an object, or null when absent.
  virtual const FieldSource* member(std::string_view key) const = 0;
  /// Short description of the value's kind for error messages ("number", "string", ...).
  std::string kindName() const;
};

}  // namespace engine
