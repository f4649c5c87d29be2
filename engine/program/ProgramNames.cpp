/*
 * Holds one process-wide set of names, so each variable lookup uses the prefix in force at that
 * moment.
 */
#include "engine/program/ProgramNames.h"

#include <cstdlib>

namespace engine {
namespace {

ProgramNames& Names() {
  static ProgramNames names;
  return names;
}

}  // namespace

void ProgramNames::Set(ProgramNames names) { Names() = std::move(names); }

const ProgramNames& ProgramNames::Get() { return Names(); }

std::string ProgramNames::VariableName(std::string_view what) {
  return Get().variablePrefix + std::string(what);
}

const char* ProgramNames::Variable(std::string_view what) {
  // Otherwise an empty prefix would read the bare name, such as ASSETS.
  if (Get().variablePrefix.empty()) return nullptr;
  const char* value = std::getenv(VariableName(what).c_str());
  return value && *value ? value : nullptr;
}

}  // namespace engine
