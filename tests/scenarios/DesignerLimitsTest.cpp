// Designer numbers that would play a match for ever, or turn positions into NaN, are refused
// when the template is parsed, naming the file, the object, the component and the field.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/Engine.h"
#include "engine/trace/Log.h"
#include "game/GameTypes.h"

namespace {

// Prepares what Prefab::Parse depends on: the asset root, under which templates such as
// Characters/Dog are found, and the registered component types, without which a case would fail on
// its type name instead of the field it is about.
class DesignerLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetQuiet(true);
    engine::Resources::SetRoot(std::string(HOTBONE_SOURCE_DIR) + "/assets");
    engine::Engine::RegisterEngineTypes();
    RegisterGameTypes();
  }
  void TearDown() override { engine::Resources::SetRoot(""); }

  // A level holding one object with one component, or one built from `tmpl` with it.
  static std::string Level(const std::string& component, const std::string& tmpl = "") {
    // The component text is spliced in as it is, so it must be a complete JSON object. The fixed
    // names Level_9 and Thing form the object path "Level_9/Thing" in the expected messages;
    // renaming either one here breaks the comparison.
    std::string node = R"({"name": "Thing", )";
    if (!tmpl.empty()) node += R"("template": ")" + tmpl + R"(", )";
    node += R"("components": [)" + component + "]}";
    return R"({"name": "Level_9", "children": [)" + node + "]}";
  }
};

// Each case breaks a single rule, so its message has one possible cause. A range written "from a
// to b" includes both ends, while "above 0" shuts out zero itself, as maxDistance 0 shows. The
// value found is printed in the parser's number format, not copied from the text: 3e38 comes back
// as 3e+38.
TEST_F(DesignerLimits, NumbersOutsideTheirMeaningAreContentErrors) {
  struct Case {
    const char* component;
    const char* tmpl;
    const char* expected;  // after "Level/Level_9.json: object "Level_9/Thing": component "
  } cases[] = {
      // The dog's agent: standing, backwards, a slip of the exponent, no acceleration.
      {R"({"type": "NavMeshAgent", "speed": 0})", "Characters/Dog",
       R"(NavMeshAgent: field "speed": expected a number from 0.1 to 60, found 0)"},
      {R"({"type": "NavMeshAgent", "speed": -3})", "Characters/Dog",
       R"(NavMeshAgent: field "speed": expected a number from 0.1 to 60, found -3)"},
      {R"({"type": "NavMeshAgent", "speed": 1e-30})", "Characters/Dog",
       R"(NavMeshAgent: field "speed": expected a number from 0.1 to 60, found 1e-30)"},
      {R"({"type": "NavMeshAgent", "acceleration": 0})", "Characters/Dog",
       R"(NavMeshAgent: field "acceleration": expected a number from 0.1 to 10000, found 0)"},
      {R"({"type": "Dog", "maxSpeed": -1})", "Characters/Dog",
       R"(Dog: field "maxSpeed": expected a number from 0.1 to 40, found -1)"},
      // The bone: never arriving, or jumping past its target between two steps.
      {R"({"type": "Bone", "speed": 0})", "Characters/Bone",
       R"(Bone: field "speed": expected a number from 1 to 40, found 0)"},
      {R"({"type": "Bone", "speed": -14})", "Characters/Bone",
       R"(Bone: field "speed": expected a number from 1 to 40, found -14)"},
      {R"({"type": "Bone", "speed": 5000})", "Characters/Bone",
       R"(Bone: field "speed": expected a number from 1 to 40, found 5000)"},
      // Speeds that fit a float but turn positions into infinity.
      {R"({"type": "Player", "speed": 3e38})", "Characters/Player",
       R"(Player: field "speed": expected a number from 0.1 to 40, found 3e+38)"},
      {R"({"type": "Enemy", "speed": 3e38})", "Characters/Enemy",
       R"(Enemy: field "speed": expected a number from 0 to 40, found 3e+38)"},
      // Without a template of its own too, and for the engine's own components.
      {R"({"type": "Level", "maxDistance": 0})", "",
       R"(Level: field "maxDistance": expected a number above 0 and at most 1000, found 0)"},
      {R"({"type": "BoxCollider", "size": [1, -2, 1]})", "",
       R"(BoxCollider: field "size": element 1: expected a number above 0 and at most 1000, found -2)"},
      {R"({"type": "Move", "distanceLeft": 5})", "",
       R"(Move: field "distanceLeft": expected a number from -1000 to 0, found 5)"},
      {R"({"type": "Camera", "fieldOfView": 180})", "",
       R"(Camera: field "fieldOfView": expected a number from 1 to 179, found 180)"},
      {R"({"type": "Rigidbody", "constraints": 128})", "",
       R"(Rigidbody: field "constraints": expected a number from 0 to 126, found 128)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.component);
    std::string error;
    // A refused template must yield no prefab at all, not one with the bad value clamped or
    // dropped. EXPECT lets the loop go on, so one run reports each failing case.
    EXPECT_EQ(engine::Prefab::Parse(Level(c.component, c.tmpl), "Level/Level_9.json", &error),
              nullptr);
    // The whole message is compared, so a new limit, wording or number format in the parser has to
    // be repeated in the table. The first case reads in full: Level/Level_9.json: object
    // "Level_9/Thing": component NavMeshAgent: field "speed": expected a number from 0.1 to 60,
    // found 0.
    EXPECT_EQ(error, std::string(R"(Level/Level_9.json: object "Level_9/Thing": component )") +
                         c.expected);
  }
}

// The counterpart of the refusals: it fails if an inclusive limit becomes exclusive or a range is
// drawn too tight. Bone takes 1 and 40 here, where 0 and 5000 are refused above. The 0.1 for
// Player is a delicate one, since a float 0.1 widened to double is slightly more than the double
// 0.1, and a limit compared in mixed types could refuse it.
TEST_F(DesignerLimits, ValuesAtTheLimitsLoad) {
  const char* accepted[] = {
      R"({"type": "Enemy", "speed": 0})",  // an enemy may stand still
      R"({"type": "Bone", "speed": 40})",
      R"({"type": "Bone", "speed": 1})",
      R"({"type": "Player", "speed": 0.1})",
      R"({"type": "Move", "distanceLeft": 0, "distanceRight": 0})",
      R"({"type": "NavMeshAgent", "speed": 60, "stoppingDistance": 0})",
      R"({"type": "Rigidbody", "constraints": 126})",
  };
  for (const char* component : accepted) {
    SCOPED_TRACE(component);
    std::string error;
    EXPECT_NE(engine::Prefab::Parse(Level(component), "Level/Level_9.json", &error), nullptr)
        << error;
  }
}

}  // namespace

namespace {

// Covers the places where a name is looked up: component fields, component types, layers, tags,
// object keys and a list of layers inside a component. Lookup is case-sensitive, so "navmeshagent"
// is refused although only its capitals differ. An unknown type is reported by its element index
// under "components", because there is no known component to name yet.
TEST_F(DesignerLimits, UnknownNamesSuggestTheNearestKnownOne) {
  struct Case {
    const char* level;
    const char* expected;
  } cases[] = {
      {R"({"name": "L", "children": [{"name": "D", "components": [{"type": "Dog", "maxSped": 7}]}]})",
       R"(object "L/D": component Dog: field "maxSped": unknown field; did you mean "maxSpeed"?)"},
      {R"({"name": "L", "children": [{"name": "D", "components": [{"type": "navmeshagent"}]}]})",
       R"(object "L/D": field "components": element 0: field "type": unknown component type )"
       R"("navmeshagent"; did you mean "NavMeshAgent"?)"},
      {R"({"name": "L", "children": [{"name": "W", "layer": "Wal"}]})",
       R"(object "L/W": field "layer": unknown layer "Wal"; did you mean "Wall"?)"},
      {R"({"name": "L", "children": [{"name": "W", "tag": "wal"}]})",
       R"(object "L/W": field "tag": unknown tag "wal"; did you mean "wall"?)"},
      {R"({"name": "L", "children": [{"name": "W", "postion": [0, 0, 0]}]})",
       R"(object "L/W": field "postion": unknown field; did you mean "position"?)"},
      {R"({"name": "L", "children": [{"name": "P", "components": [{"type": "PuppetMaster",
          "bumpLayers": ["Charactr"]}]}]})",
       R"(field "bumpLayers": unknown layer "Charactr"; did you mean "Charactor"?)"},
      // Nothing near enough: no guess.
      {R"({"name": "L", "children": [{"name": "D", "components": [{"type": "Dog", "x": 7}]}]})",
       R"(object "L/D": component Dog: field "x": unknown field)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    std::string error;
    EXPECT_EQ(engine::Prefab::Parse(c.level, "L.json", &error), nullptr);
    // Only a fragment is looked for, so the cases can leave out the file name and, for bumpLayers,
    // the object path as well.
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    // The fragment of the last case ends at "unknown field", which would also match a message that
    // goes on to suggest a name. The search above can't tell the two apart, so cases that expect
    // no suggestion are checked for its absence as well.
    if (std::string(c.expected).find("did you mean") == std::string::npos) {
      EXPECT_EQ(error.find("did you mean"), std::string::npos) << error;
    }
  }
}

}  // namespace
