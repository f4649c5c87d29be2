// `hotbone check` names every planted mistake of a level, and the same checks run when a level
// loads; the shipped levels pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RunHotbone.h"

namespace fs = std::filesystem;

namespace {

TEST(Check, TheShippedAssetsPass) {
  RunResult r = RunHotbone("check");
  EXPECT_EQ(r.code, 0) << r.output;
  // The number before these words is left out of the search, so adding a template does not break
  // the test.
  EXPECT_NE(r.output.find(" templates, no problems"), std::string::npos) << r.output;
}

// Each case is one mistake planted in a copy of a shipped level, saved as Level_<n>.
struct Planted {
  const char* what;
  // Must occur in Level_2.json exactly as written here; the first occurrence is the one replaced.
  const char* from;
  const char* to;
  // Starts right after the level's name, so a mistake found while reading the file begins with
  // ".json:" and one found in the level's contents begins with ": error:".
  const char* expected;  // a line of the output, after "Level/Level_<n>"
};

// The order matters: the first entry becomes Level_1, the second Level_2 and so on. Other tests
// ask for levels 1, 2 and 3 by number and the last entry expects "Level_9" in its message, so new
// entries belong at the end. The boxed-in player at x 6, z 11 gets four walls that leave a 2 m
// square: x from 5 to 7 and z from 10 to 12.
const Planted kPlanted[] = {
    {"two players of one name", R"("name": "AI_1")", R"("name": "AI_2")",
     R"(: error: two players are named "AI_2"; each player needs a name of its own)"},
    {"two user's players", R"("aiLevel": "C", "color": [0.92, 0.16, 0.16, 1]})",
     R"("aiLevel": "C", "color": [0.92, 0.16, 0.16, 1], "isSelf": true})",
     R"(: error: players "Player" and "AI_1" both have isSelf set; the user steers one player)"},
    {"a player far outside the arena", R"("position": [-5, 0, 11])", R"("position": [-5, 0, 90])",
     R"(: error: player "AI_3" stands 71 m outside the "Bound" box)"},
    {"a dog that stops short", R"({"type": "NavMeshAgent", "speed": 3})",
     R"({"type": "NavMeshAgent", "speed": 3, "stoppingDistance": 100})",
     ": error: the dog's NavMeshAgent stops 100 m short of whoever it chases"},
    {"a dog off the floor", R"("position": [0, 0, 16])", R"("position": [0, 0, 40])",
     ": error: the dog is not on the navigation mesh"},
    {"a player boxed in", R"({"name": "Windmill_0")",
     R"({"name": "BoxN", "layer": "Wall", "position": [6, 0.5, 12.5], "scale": [4, 3, 1], "components": [{"type": "BoxCollider", "navigationStatic": true}]},
    {"name": "BoxS", "layer": "Wall", "position": [6, 0.5, 9.5], "scale": [4, 3, 1], "components": [{"type": "BoxCollider", "navigationStatic": true}]},
    {"name": "BoxE", "layer": "Wall", "position": [7.5, 0.5, 11], "scale": [1, 3, 4], "components": [{"type": "BoxCollider", "navigationStatic": true}]},
    {"name": "BoxW", "layer": "Wall", "position": [4.5, 0.5, 11], "scale": [1, 3, 4], "components": [{"type": "BoxCollider", "navigationStatic": true}]},
    {"name": "Windmill_0")",
     R"(: error: the dog cannot reach player "AI_4" on the navigation mesh)"},
    {"an arena split by a wall",
     R"("position": [0, 0.8, 5], "rotation": [0, 30, 0], "scale": [3, 1.6, 1.5])",
     R"("position": [0, 0.8, 5], "rotation": [0, 0, 0], "scale": [30, 1.6, 1])",
     R"(: error: the dog cannot reach player "Player" on the navigation mesh)"},
    {"no floor",
     R"("scale": [30, 1, 38], "components": [{"type": "BoxCollider", "navigationStatic": true})",
     R"("scale": [30, 1, 38], "components": [{"type": "BoxCollider", "navigationStatic": false})",
     ": error: the dog is not on the navigation mesh (no navigation-static floor under it)"},
    {"a misspelt field", R"("maxSpeed": 7})", R"("maxSped": 7})",
     R"(.json: object "Level_9/Dog": component Dog: field "maxSped": unknown field; did you mean "maxSpeed"?)"},
};

// Gives each test a private copy of the assets in which the levels are replaced by one broken
// level per entry of kPlanted. Tests may change the copy further before they run the command.
class CheckFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(HOTBONE_SOURCE_DIR "/assets", dir_ / "assets", fs::copy_options::recursive);
    // Read from the source tree, because the copied levels are deleted next.
    const std::string base = Slurp(HOTBONE_SOURCE_DIR "/assets/Level/Level_2.json");
    // With the shipped levels gone, a level's number leads straight to its entry in kPlanted, and
    // no leftover level adds output of its own.
    for (const auto& entry : fs::directory_iterator(dir_ / "assets/Level")) fs::remove(entry);
    int n = 0;
    for (const Planted& p : kPlanted) {
      std::string text = base;
      const size_t at = text.find(p.from);
      // If the shipped level is edited and the snippet disappears, setup stops here and names the
      // entry. Otherwise an unbroken level would be written and the test would fail later with a
      // less helpful message.
      ASSERT_NE(at, std::string::npos) << p.what;
      text.replace(at, std::string(p.from).size(), p.to);
      const std::string name = "Level_" + std::to_string(++n);
      // Renames the level inside its text to match its new file name; 7 is the length of
      // "Level_2". The object path "Level_9/Dog" in the last expected message depends on this.
      text.replace(text.find("Level_2"), 7, name);
      // The stream is a temporary, so the file is flushed and closed at the end of the statement,
      // before any command reads it.
      std::ofstream(dir_ / ("assets/Level/" + name + ".json")) << text;
    }
    // Templates that are not levels, which no level uses, are read as well.
    std::ofstream(dir_ / "assets/Material/extra.json")
        << R"({"asset": "Material", "colour": [1, 0, 0]})";
    std::ofstream(dir_ / "assets/Animator/Extra.json") << R"({"rig": "Dog", "state": []})";
  }
  // The division binds tighter than the plus, so the path is joined first and the variable's name
  // is put in front.
  std::string Env() const { return "HOTBONE_ASSETS=" + dir_ / "assets"; }

  // GoogleTest makes a new fixture object for each test, so changes to this folder do not carry
  // over.
  ScratchDir dir_{"hb_check"};
};

TEST_F(CheckFixture, EveryPlantedMistakeIsNamed) {
  RunResult r = RunHotbone("check", Env());
  EXPECT_EQ(r.code, 1) << r.output;
  int n = 0;
  for (const Planted& p : kPlanted) {
    // Counts through the table exactly as SetUp() does, so each entry is sought under the level it
    // was written to.
    const std::string level = "Level/Level_" + std::to_string(++n);
    EXPECT_NE(r.output.find(level + p.expected), std::string::npos) << p.what << "\n" << r.output;
  }
  EXPECT_NE(
      r.output.find(R"(Material/extra.json: field "colour": unknown field; did you mean "color"?)"),
      std::string::npos)
      << r.output;
  EXPECT_NE(
      r.output.find(R"(Animator/Extra.json: field "state": unknown field; did you mean "states"?)"),
      std::string::npos)
      << r.output;
  // The main scene plays five levels: the others are never reached.
  EXPECT_NE(r.output.find("Level/Level_6: warning: never played: the main scene's MainClient "
                          "plays 5 levels (maxLevel)"),
            std::string::npos)
      << r.output;
}

TEST_F(CheckFixture, NamedTemplatesAloneAreChecked) {
  // A template may be named with or without its .json ending.
  RunResult one = RunHotbone("check Level/Level_1 Level/Level_3.json", Env());
  EXPECT_EQ(one.code, 1) << one.output;
  EXPECT_NE(one.output.find("Level/Level_1: error: two players"), std::string::npos) << one.output;
  EXPECT_NE(one.output.find("Level/Level_3: error: player \"AI_3\""), std::string::npos)
      << one.output;
  // Level_2 is broken as well, so its absence shows that the unnamed templates were left out of
  // the check.
  EXPECT_EQ(one.output.find("Level/Level_2"), std::string::npos) << one.output;
  // Both named levels are among the five that are played; this warning could only come from one
  // that was not asked for, such as Level_6.
  EXPECT_EQ(one.output.find("never played"), std::string::npos) << one.output;

  // Succeeds although the same tree holds nine broken levels, because neither named template has a
  // problem.
  RunResult clean = RunHotbone("check Characters/Dog UI/MainPanel", Env());
  EXPECT_EQ(clean.code, 0) << clean.output;

  RunResult missing = RunHotbone("check Level/Level_77", Env());
  // Exit code 2 means the request itself could not be met; 1 means the check ran and found
  // problems.
  EXPECT_EQ(missing.code, 2) << missing.output;
  EXPECT_NE(missing.output.find("no template \"Level/Level_77\""), std::string::npos)
      << missing.output;
}

// The project settings are read by the same rule: a misspelt field is named where it is, not
// only through the unknown layers and tags the templates then meet.
TEST_F(CheckFixture, MisspeltProjectSettingsAreNamed) {
  std::string settings = Slurp(HOTBONE_SOURCE_DIR "/assets/ProjectSettings.json");
  // The 17 characters are the field's name with both its quotes. Only the name changes, so the
  // file stays valid JSON and the field check is what has to object.
  settings.replace(settings.find("\"layerCollisions\""), 17, "\"layerColisions\"");
  std::ofstream(dir_ / "assets/ProjectSettings.json", std::ios::trunc) << settings;
  RunResult r = RunHotbone("check", Env());
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("ProjectSettings.json: field \"layerColisions\": unknown field; did you "
                          "mean \"layerCollisions\"?"),
            std::string::npos)
      << r.output;
}

// The same checks run when a level loads: the match goes on, the log names the mistake, and
// the run reports the failure.
TEST_F(CheckFixture, ALevelLoadLogsTheSameProblems) {
  // Level 2 is the entry with two user's players. One frame is enough, since the problem is logged
  // while the level loads.
  RunResult r = RunHotbone("sim --level 2 --frames 1", Env());
  EXPECT_EQ(r.code, 1) << r.output;
  // The log puts the severity before the template's name, where the check command puts it after.
  EXPECT_NE(
      r.output.find("[error] Level/Level_2: players \"Player\" and \"AI_1\" both have isSelf"),
      std::string::npos)
      << r.output;
}

}  // namespace
