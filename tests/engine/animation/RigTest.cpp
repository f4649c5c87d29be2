#include <gtest/gtest.h>

#include <array>

#include "engine/animation/Rig.h"
#include "game/content/CharacterRigs.h"

using engine::Rig;
using engine::RigJoint;

namespace {

constexpr std::array<RigJoint, 2> kStick{{{"root", -1, {0, 1, 0}}, {"tip", 0, {0, 1, 0}}}};

}  // namespace

// The game's rigs are registered before main (tests/support/GameContentRegistered.cpp); a rig
// registered later is found by its name and named in errors after them, and a name taken
// keeps its first rig.
TEST(Rig, RegisteredRigsAreFoundByNameAndANameKeepsItsFirstRig) {
  EXPECT_EQ(Rig::Find("Humanoid"), &HumanoidRig());
  EXPECT_EQ(Rig::Find("Dog"), &DogRig());
  EXPECT_EQ(Rig::Find("Stick"), nullptr);
  EXPECT_EQ(Rig::Find(""), nullptr);

  static const Rig stick{"Stick", kStick};
  Rig::Register(stick);
  EXPECT_EQ(Rig::Find("Stick"), &stick);
  EXPECT_EQ(Rig::Find("Stick")->IndexOf("tip"), 1);
  EXPECT_EQ(Rig::KnownNames(), "\"Humanoid\", \"Dog\" or \"Stick\"");

  static const Rig impostor{"Humanoid", kStick};
  Rig::Register(impostor);
  EXPECT_EQ(Rig::Find("Humanoid"), &HumanoidRig());
  EXPECT_EQ(Rig::KnownNames(), "\"Humanoid\", \"Dog\" or \"Stick\"");
}
