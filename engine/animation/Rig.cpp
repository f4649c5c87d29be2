/*
 * Keeps one program-wide table of rig pointers, filled by Register and searched in order by Find,
 * and words the known names for error messages.
 */
#include "engine/animation/Rig.h"

#include "engine/memory/StartupTable.h"

namespace engine {

namespace {

StartupTable<const Rig*, 16>& Rigs() {
  // Built on the first call, so a Register call made during static initialisation finds the table
  // ready.
  static StartupTable<const Rig*, 16> rigs;
  return rigs;
}

}  // namespace

int Rig::IndexOf(std::string_view joint) const {
  for (int i = 0; i < size(); ++i) {
    if (joints[i].name == joint) return i;
  }
  return -1;
}

void Rig::Register(const Rig& rig) {
  if (!Find(rig.name)) Rigs().Add(&rig);
}

const Rig* Rig::Find(std::string_view name) {
  for (const Rig* rig : Rigs().items()) {
    if (rig->name == name) return rig;
  }
  return nullptr;
}

std::string Rig::KnownNames() {
  auto rigs = Rigs().items();
  if (rigs.empty()) return "no rig";
  std::string out;
  for (size_t i = 0; i < rigs.size(); ++i) {
    if (i > 0) out += i + 1 == rigs.size() ? " or " : ", ";
    out += "\"" + std::string(rigs[i]->name) + "\"";
  }
  return out;
}

}  // namespace engine
