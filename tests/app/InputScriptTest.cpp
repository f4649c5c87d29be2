#include "app/InputScript.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "RunHotbone.h"

namespace {

TEST(InputScriptTest, EventsInAnyOrderComeOutByFrame) {
  ScratchDir dir("hb_script_order");
  std::ofstream(dir / "s.json") << R"([{"frame": 9, "op": "up", "x": 3, "y": 4},
    {"frame": 2, "op": "down", "x": 1, "y": 2}, {"frame": 5, "op": "move", "x": 2.5, "y": 3}])";
  std::string error;
  auto script = LoadInputScript(dir / "s.json", error);
  ASSERT_TRUE(script) << error;
  std::vector<engine::PointerEvent> out;
  script->Poll(9, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].phase, engine::PointerPhase::Down);
  EXPECT_EQ(out[1].position, (engine::Vec2{2.5f, 3}));
  EXPECT_EQ(out[2].phase, engine::PointerPhase::Up);
}

// Each refusal names the file and either where the text stops parsing or the event and field.
TEST(InputScriptTest, UnusableScriptsSayWhereAndWhy) {
  ScratchDir dir("hb_script_bad");
  const std::string ok = R"({"frame": 1, "op": "down", "x": 1, "y": 2})";
  struct Case {
    std::string text;
    const char* problem;
  } cases[] = {
      {"[" + ok + ",\n  {\"frame\": 2,]", "not valid JSON: parse error at line 2, column 15"},
      {"", "not valid JSON: parse error at line 1, column 1"},
      {R"({"frame": 1})", "expected a JSON list of pointer events, found object"},
      {"[" + ok + ", 7]", "event 1: expected an object"},
      {R"([{"frame": 1, "op": "tap", "x": 0, "y": 0}])", "event 0: field \"op\": expected"},
      {R"([{"frame": 1, "op": "down", "x": 0}])", "event 0: field \"y\": missing"},
      {"[" + ok + R"(, {"frame": 1.5, "op": "up", "x": 0, "y": 0}])",
       "event 1: field \"frame\": expected a whole number of 0 or more"},
      {R"([{"frame": -1, "op": "up", "x": 0, "y": 0}])", "event 0: field \"frame\""},
      {R"([{"frame": 9223372036854775808, "op": "up", "x": 0, "y": 0}])",
       "event 0: field \"frame\""},
      {R"([{"frame": 1, "op": "up", "x": "0", "y": 0}])",
       "event 0: field \"x\": expected a number"},
      {"[" + ok + R"(, {"frame": 1, "op": "up", "x": 0, "y": 1e400}])",
       "event 1: field \"y\": number out of range (1e400)"},
      {R"([{"frame": 1, "op": "up", "x": -1e39, "y": 0}])",
       "event 0: field \"x\": number out of range for a float"},
      {R"([{"frame": 1, "op": "up", "x": 0, "y": 0, "button": 2}])",
       "event 0: field \"button\": unknown field"},
  };
  for (const Case& c : cases) {
    std::ofstream(dir / "s.json", std::ios::trunc) << c.text;
    std::string error;
    EXPECT_FALSE(LoadInputScript(dir / "s.json", error)) << c.text;
    EXPECT_EQ(error.rfind(dir / "s.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
  }
  struct File {
    std::string path;
    const char* problem;
  } files[] = {
      {dir.path().string(), "is a directory"},
      {dir / "missing.json", "cannot be read: No such file or directory"},
      {"/dev/zero", "is not a regular file"},
  };
  for (const File& f : files) {
    std::string error;
    EXPECT_FALSE(LoadInputScript(f.path, error)) << f.path;
    EXPECT_NE(error.find(f.problem), std::string::npos) << error;
  }
  std::filesystem::resize_file(dir / "s.json", kMaxInputScriptBytes + 1);
  std::string error;
  EXPECT_FALSE(LoadInputScript(dir / "s.json", error));
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

}  // namespace
