/*
 * Checks controller files from text to loaded object. Parsing is tested by breaking one valid text
 * in a single place at a time and matching the start of the error, which has to name the file and
 * the path to the field. Loading is tested against a scratch assets folder reached through an
 * environment variable, so the root and the controller cache, both shared by the whole process,
 * are reset before and after. The last test reads the real controllers and checks the trigger and
 * event names they offer.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/animation/AnimatorController.h"
#include "engine/assets/Resources.h"

using namespace engine;

namespace {

// A valid controller that each error case breaks in one place.
const std::string kValid = R"({
  "rig": "Humanoid",
  "triggers": ["go"],
  "states": [
    { "name": "a", "length": 1.0, "loop": true,
      "channels": [ { "joint": "head", "rotate": "x", "sine": { "amplitude": 5 } } ] },
    { "name": "b", "length": 0.5, "events": [ { "name": "Hit", "time": 0.2 } ] }
  ],
  "transitions": [ { "from": "any", "to": "b", "trigger": "go" },
                   { "from": ["b"], "to": "a", "exitTime": 1.0 } ]
})";

// Changes the first match only, so the pattern has to be long enough to pick its place. A pattern
// that is not found fails the test; otherwise the text would go on unbroken and the case would
// test nothing.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Sets an environment variable for one scope and puts the earlier state back at its end, also when
// a failed ASSERT returns early.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv runs, because setenv may invalidate the pointer getenv
    // returned. The flag tells a variable that was unset from one that was set to nothing.
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name has to outlive this object; a string literal does.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

}  // namespace

TEST(AnimatorControllerTest, ParseErrorsNameTheFileAndTheField) {
  // The unbroken text has to parse first, or the cases below could fail for a reason other than
  // their own change.
  ASSERT_TRUE(AnimatorController::Parse(kValid, "Animator/Test.json"));
  struct Case {
    std::string from, to, field, problem;
  };
  // Each case gives the text to swap, the field path expected right after the file name, and words
  // expected anywhere in the error. Broken JSON has no field to name, so that case puts its
  // message in the field's place. The time 0.9 is wrong because clip "b" lasts 0.5 s. The number
  // 1e400 is too large even for a double, while 1e39 fits a double but passes the float limit of
  // about 3.4e38.
  const Case cases[] = {
      {R"("to": "b", "trigger")", R"("to": "jump", "trigger")",
       "field \"transitions\": element 0: field \"to\"", "unknown state \"jump\""},
      {R"("length": 0.5,)", "", "field \"states\": element 1: field \"length\"", "missing"},
      {R"("loop": true)", R"("loop": "yes")", "field \"states\": element 0: field \"loop\"",
       "expected true or false, found a string"},
      {R"("trigger": "go")", R"("trigger": "stop")",
       "field \"transitions\": element 0: field \"trigger\"", "unknown trigger"},
      {R"("joint": "head")", R"("joint": "tail")",
       "field \"states\": element 0: field \"channels\": element 0: field \"joint\"", "no joint"},
      {R"("time": 0.2)", R"("time": 0.9)",
       "field \"states\": element 1: field \"events\": element 0: field \"time\"",
       "outside the clip"},
      {R"("exitTime": 1.0)", R"("exitTime": 1.0, "speed": 2)",
       "field \"transitions\": element 1: field \"speed\"", "unknown field"},
      {R"("from": ["b"])", R"("from": "b")", "field \"transitions\": element 1: field \"from\"",
       "expected \"any\""},
      {"\"rig\": \"Humanoid\",", "\"rig\": \"Humanoid\"", "not valid JSON", ""},
      {R"("time": 0.2)", R"("time": 1e400)",
       "field \"states\": element 1: field \"events\": element 0: field \"time\"",
       "number out of range"},
      {R"("amplitude": 5)", R"("amplitude": 1e39)",
       "field \"states\": element 0: field \"channels\": element 0: field \"sine\": field "
       "\"amplitude\"",
       "number out of range for a float"},
      // Keys that are digits are still keys, however long.
      {R"("triggers")", R"("floats": {"7": 1e400}, "triggers")", "field \"floats\": field \"7\"",
       "number out of range"},
      {R"("triggers")", R"("floats": {"99999999999999999999": 1e400}, "triggers")",
       "field \"floats\": field \"99999999999999999999\"", "number out of range"},
  };
  for (const Case& c : cases) {
    auto r = AnimatorController::Parse(Replace(kValid, c.from, c.to), "Animator/Test.json");
    EXPECT_FALSE(r) << c.field;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // nothing may come before the file name, and the path has to start at the outermost field.
    EXPECT_EQ(r.error.rfind("Animator/Test.json: " + c.field, 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.problem), std::string::npos) << r.error;
  }
}

TEST(AnimatorControllerTest, LoadReadsTheResourceRootOnceAndReportsTheFile) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("hb_anim_" + std::to_string(::getpid()));
  fs::create_directories(dir / "Animator");
  std::ofstream(dir / "Animator/Good.json") << kValid;
  std::ofstream(dir / "Animator/Bad.json")
      << Replace(kValid, R"("to": "b", "trigger")", R"("to": "c", "trigger")");
  {
    ScopedEnv env("HOTBONE_ASSETS", dir.string());
    Resources::SetRoot("");  // look at the environment again
    // A controller cached by an earlier test would otherwise be returned without reading this
    // folder.
    AnimatorController::ClearCache();
    EXPECT_EQ(Resources::Root(), dir.string());

    auto first = AnimatorController::Load("Animator/Good");
    ASSERT_TRUE(first) << first.error;
    fs::remove(dir / "Animator/Good.json");  // served from the cache from now on
    // With the file gone, a second read could not succeed; getting the same controller back shows
    // that the cache answered.
    EXPECT_EQ(AnimatorController::Load("Animator/Good").controller, first.controller);

    auto bad = AnimatorController::Load("Animator/Bad");
    EXPECT_NE(bad.error.find((dir / "Animator/Bad.json").string() +
                             ": field \"transitions\": element 0: field \"to\""),
              std::string::npos)
        << bad.error;
    EXPECT_NE(AnimatorController::Load("Animator/Missing").error.find("Missing.json"),
              std::string::npos);

    // A controller file beside the assets folder is out of a template's reach.
    const fs::path outside = dir.parent_path() / (dir.filename().string() + "_outside.json");
    // The file exists and is valid, so a refusal can come only from the name asked for, not from a
    // missing file or a parse error.
    std::ofstream(outside) << kValid;
    const std::string stem = outside.stem().string();
    // These names climb out directly, climb out through a subfolder, give an absolute path, or are
    // empty.
    for (const std::string& path : {"../" + stem, "Animator/../../" + stem,
                                    (dir.parent_path() / stem).string(), std::string()}) {
      auto out = AnimatorController::Load(path);
      EXPECT_FALSE(out) << path;
      EXPECT_NE(out.error.find("is not a name inside the assets folder"), std::string::npos)
          << path << ": " << out.error;
    }
    fs::remove(outside);
  }
  // This waits for the scope above to end, because the variable must be restored before the root
  // is looked up again. Inside the scope it would find the scratch folder, which is about to be
  // deleted.
  Resources::SetRoot("");  // and back to the usual root
  AnimatorController::ClearCache();
  fs::remove_all(dir);
}

TEST(AnimatorControllerTest, ShippedControllersOfferTheGamesTriggersAndEvents) {
  struct Expect {
    const char* path;
    std::vector<std::string> triggers;
    std::vector<std::pair<std::string, std::string>> events;  // state, event
  };
  const Expect expects[] = {
      {"Animator/Humanoid",
       {"idle", "run", "throw", "fall", "getupprone", "getupsupine", "win", "fail"},
       {{"throw", "OnThrowEnd"},
        {"throw", "OnThrowFinished"},
        {"fall", "OnFallStart"},
        {"getupprone", "OnStandEnd"},
        {"getupsupine", "OnStandEnd"}}},
      {"Animator/Dog", {"idle", "walk", "run", "attack"}, {}},
  };
  for (const Expect& e : expects) {
    auto r = AnimatorController::Load(e.path);
    ASSERT_TRUE(r) << r.error;
    const AnimatorController& c = *r.controller;
    for (const std::string& t : e.triggers) {
      EXPECT_GE(c.FindTrigger(t), 0) << e.path << " " << t;
      // Every trigger leads from any state to the state of the same name.
      int state = c.FindState(t);
      // A state that is not found gives a negative index, so the test stops here before using it.
      ASSERT_GE(state, 0) << t;
      bool reached = false;
      // The next state, wrapping at the end, stands in for "any": it differs from the target as
      // long as there are two states or more, so the transition found really leads from elsewhere.
      for (int i : c.TriggerTransitionsFrom((state + 1) % c.states().size())) {
        reached |= c.transitions()[i].to == state && c.triggers()[c.transitions()[i].trigger] == t;
      }
      EXPECT_TRUE(reached) << e.path << " " << t;
    }
    for (const auto& [stateName, event] : e.events) {
      int s = c.FindState(stateName);
      ASSERT_GE(s, 0);
      const auto& events = c.states()[s].events;
      EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                              [&](const ClipEvent& ev) { return ev.name == event; }))
          << stateName << " " << event;
    }
  }
  // The bone leaves the hand before the throw ends.
  const auto& human = *AnimatorController::Load("Animator/Humanoid").controller;
  const auto& throwEvents = human.states()[human.FindState("throw")].events;
  // The size is asserted first because the lines below index both events.
  ASSERT_EQ(throwEvents.size(), 2u);
  EXPECT_EQ(throwEvents[0].name, "OnThrowEnd");
  EXPECT_LT(throwEvents[0].time, throwEvents[1].time);
}
