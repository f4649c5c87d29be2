// The shipped decoration: the levels use it, it stays out of the match, and the death
// effect flashes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/assets/FieldSource.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/runtime/Engine.h"
#include "game/GameTypes.h"

namespace {

const std::set<std::string> kDecorationTypes = {"Move",  "Rotate",       "UpDown",
                                                "Blink", "BlinkOnStart", "shanshuo"};

bool Has(const engine::PrefabNode& n, const std::string& type) {
  for (const auto& c : n.components)
    if (c.type->name() == type) return true;
  return false;
}

bool IsDecoration(const engine::PrefabNode& n) {
  for (const auto& c : n.components)
    if (kDecorationTypes.count(c.type->name())) return true;
  return false;
}

// Components that the physics or navigation servers would see.
bool TakesPartInTheMatch(const std::string& type) {
  return type.find("Collider") != std::string::npos || type == "Rigidbody" ||
         type.rfind("NavMesh", 0) == 0;
}

struct Survey {
  int decorations = 0;
  int moving = 0;  // Move, Rotate or UpDown
  std::set<std::string> types;
};

// Walks a decoration subtree: nothing in it may collide, steer or draw from the match's random
// source (a draw before the match starts would change every roll after it).
void CheckDecoration(const engine::PrefabNode& n, const std::string& path, Survey& s) {
  for (const auto& c : n.components) {
    const std::string& type = c.type->name();
    EXPECT_FALSE(TakesPartInTheMatch(type)) << path << " carries a " << type;
    if (kDecorationTypes.count(type)) s.types.insert(type);
    if (const engine::FieldSource* r = c.values->member("isRandom")) {
      EXPECT_FALSE(r->isBool() && r->asBool()) << path << ": " << type << " draws at random";
    }
  }
  for (const auto& child : n.children) CheckDecoration(child, path + "/" + child.name, s);
}

void Walk(const engine::PrefabNode& n, const std::string& path, Survey& s) {
  if (IsDecoration(n)) {
    ++s.decorations;
    s.moving += Has(n, "Move") || Has(n, "Rotate") || Has(n, "UpDown");
    // Names the match looks up must stay unique to what they name.
    static const std::set<std::string> kLookedUp = {"Bound", "CM vcam1", "Bone",  "sight",
                                                    "red",   "green",    "Image", "Game"};
    EXPECT_FALSE(kLookedUp.count(n.name)) << path;
    CheckDecoration(n, path, s);
    return;
  }
  for (const auto& child : n.children) Walk(child, path + "/" + child.name, s);
}

class DecorationContent : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::RegisterEngineTypes();
    RegisterGameTypes();
  }
};

}  // namespace

TEST_F(DecorationContent, EveryLevelIsDecoratedWithoutAnythingTheMatchCouldMeet) {
  std::set<std::string> used;
  for (int level = 1; level <= 5; ++level) {
    const std::string path = "Level/Level_" + std::to_string(level);
    SCOPED_TRACE(path);
    auto prefab = engine::Resources::LoadPrefab(path);
    ASSERT_TRUE(prefab) << engine::Resources::lastError();
    Survey s;
    Walk(prefab->root(), prefab->root().name, s);
    EXPECT_GE(s.moving, 2);
    used.insert(s.types.begin(), s.types.end());
  }
  // Between them the levels use every kind of level decoration.
  for (const char* type : {"Move", "Rotate", "UpDown", "Blink", "BlinkOnStart"})
    EXPECT_TRUE(used.count(type)) << type;
}

TEST_F(DecorationContent, EveryDrawnPartOfTheDeathEffectFlashes) {
  auto prefab = engine::Resources::LoadPrefab("effects/Die");
  ASSERT_TRUE(prefab) << engine::Resources::lastError();
  int drawn = 0;
  auto visit = [&](auto&& self, const engine::PrefabNode& n) -> void {
    if (Has(n, "MeshRenderer")) {
      ++drawn;
      EXPECT_TRUE(Has(n, "shanshuo")) << n.name;
    }
    for (const auto& child : n.children) self(self, child);
  };
  visit(visit, prefab->root());
  EXPECT_GT(drawn, 0);
}
