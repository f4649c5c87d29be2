/*
 * Checks how pointer scripts are loaded, played back and written, using real files in a scratch
 * folder. Most tests write a text, hand it to LoadInputScript and then look either at the script
 * it returns or at the error. Pointer events come out of the script through Poll, frame by frame,
 * while pause, resume and screen entries land in the controls of the optional settings argument.
 * WriteInputScript is checked by loading its file again and comparing the result with what went
 * in.
 */
#include "app/InputScript.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "RunHotbone.h"

namespace {

// The file lists frames 9, 2 and 5. A single Poll(9) has to deliver everything due up to that
// frame, sorted as 2, 5, 9, so the event listed first comes out last.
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

// A recording reads back as written: the settings, the controls, and each event's frame,
// phase and position to the bit.
TEST(InputScriptTest, RecordingReadsBackAsWritten) {
  ScratchDir dir("hb_script_record");
  using Kind = InputScriptSettings::Control::Kind;
  InputScriptSettings written;
  // The largest unsigned 64-bit value, 2^64 - 1. It would not survive a detour through a signed
  // integer or a double, which holds only 53 bits exactly.
  written.seed = 18446744073709551615ull;
  written.level = 7;
  written.gold = 1234;
  written.screenWidth = 540;
  written.screenHeight = 960;
  written.frames = 4321;
  written.controls = {
      {5, Kind::Pause, 0, 0}, {9, Kind::Resume, 0, 0}, {12, Kind::Screen, 720, 1280}};
  // Two events share frame 3, to show that order within a frame is kept. The positions include a
  // negative, a very small one and thirds, which no short decimal gives exactly; a float can need
  // nine significant digits to read back unchanged.
  const std::vector<RecordedPointerEvent> events = {
      {3, {engine::PointerPhase::Down, {270.0f, 403.19998f}}},
      {3, {engine::PointerPhase::Move, {0.1f, 1e-7f}}},
      {9, {engine::PointerPhase::Move, {229.14886f, -3.5f}}},
      {14, {engine::PointerPhase::Up, {1.0f / 3.0f, 2.0f / 3.0f}}},
  };
  // A file already in place must be replaced, not added to: leftover text would spoil the JSON.
  std::ofstream(dir / "r.json") << "old";
  std::string error;
  ASSERT_TRUE(WriteInputScript(dir / "r.json", written, events, error)) << error;
  InputScriptSettings read;
  auto script = LoadInputScript(dir / "r.json", error, &read);
  ASSERT_TRUE(script) << error;
  EXPECT_TRUE(read.recorded);
  EXPECT_EQ(read.seed, written.seed);
  EXPECT_EQ(read.level, 7);
  EXPECT_EQ(read.gold, 1234);
  EXPECT_EQ(read.screenWidth, 540);
  EXPECT_EQ(read.screenHeight, 960);
  EXPECT_EQ(read.frames, 4321);
  ASSERT_EQ(read.controls.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(read.controls[i].frame, written.controls[i].frame);
    EXPECT_EQ(read.controls[i].kind, written.controls[i].kind);
    EXPECT_EQ(read.controls[i].width, written.controls[i].width);
  }
  // Frame by frame, the same events in the same order.
  std::vector<engine::PointerEvent> all;
  // Runs to 14, the frame of the last event. Polling every frame shows that an event comes neither
  // early nor late, which one Poll at the end could not.
  for (int64_t f = 0; f <= 14; ++f) {
    // Poll appends to the list, so the entries from here on are those of this frame. Since the
    // events were written in frame order, index i in both lists means the same event.
    const size_t before = all.size();
    script->Poll(f, all);
    for (size_t i = before; i < all.size(); ++i) {
      const RecordedPointerEvent& e = events[i];
      EXPECT_EQ(e.frame, f) << i;
      EXPECT_EQ(all[i].phase, e.event.phase) << i;
      EXPECT_EQ(all[i].position, e.event.position) << i;
    }
  }
  // Catches events that were never delivered; the loop above checks only those that arrived.
  EXPECT_EQ(all.size(), events.size());
  // A plain list carries no settings.
  std::ofstream(dir / "plain.json") << R"([{"frame": 1, "op": "pause"}])";
  InputScriptSettings plain;
  ASSERT_TRUE(LoadInputScript(dir / "plain.json", error, &plain)) << error;
  EXPECT_FALSE(plain.recorded);
  EXPECT_EQ(plain.controls.size(), 1u);
}

// Each refusal names the file and either where the text stops parsing or the event and field.
TEST(InputScriptTest, UnusableScriptsSayWhereAndWhy) {
  ScratchDir dir("hb_script_bad");
  // A valid event put ahead of a faulty one, so that the error must name element 1: elements count
  // from 0.
  const std::string ok = R"({"frame": 1, "op": "down", "x": 1, "y": 2})";
  struct Case {
    std::string text;
    const char* problem;
  } cases[] = {
      {"[" + ok + ",\n  {\"frame\": 2,]", "not valid JSON: parse error at line 2, column 15"},
      {"", "not valid JSON: parse error at line 1, column 1"},
      {R"({"frame": 1})", "expected a list of pointer events, found an object without \"events\""},
      {"[" + ok + ", 7]", "element 1: expected an object {\"frame\", \"op\", ...}, found a number"},
      {R"([{"frame": 1, "op": "tap", "x": 0, "y": 0}])", "element 0: field \"op\": expected"},
      {R"([{"frame": 1, "op": "down", "x": 0}])", "element 0: field \"y\": missing"},
      {"[" + ok + R"(, {"frame": 1.5, "op": "up", "x": 0, "y": 0}])",
       "element 1: field \"frame\": expected a whole number of 0 or more"},
      {R"([{"frame": -1, "op": "up", "x": 0, "y": 0}])", "element 0: field \"frame\""},
      {R"([{"frame": 9223372036854775808, "op": "up", "x": 0, "y": 0}])",
       "element 0: field \"frame\""},
      {R"([{"frame": 1, "op": "up", "x": "0", "y": 0}])",
       "element 0: field \"x\": expected a number"},
      {"[" + ok + R"(, {"frame": 1, "op": "up", "x": 0, "y": 1e400}])",
       "element 1: field \"y\": number out of range (1e400)"},
      {R"([{"frame": 1, "op": "up", "x": -1e39, "y": 0}])",
       "element 0: field \"x\": number out of range for a float"},
      {R"([{"frame": 1, "op": "up", "x": 0, "y": 0, "button": 2}])",
       "element 0: field \"button\": unknown field"},
      // Recordings: their settings and the run's own events.
      {R"({"seed": 1, "frames": 5})", "found an object without \"events\""},
      {R"({"seed": -1, "events": []})", "field \"seed\": expected a whole number"},
      {R"({"level": 0, "events": []})", "field \"level\": expected a whole number of 1"},
      {R"({"gold": 1.5, "events": []})", "field \"gold\""},
      {R"({"screen": [540], "events": []})", "field \"screen\": expected [width, height]"},
      {R"({"screen": [0, 960], "events": []})", "field \"screen\""},
      {R"({"colour": 1, "events": []})", "field \"colour\": unknown field"},
      {R"({"events": {}})", "field \"events\": expected a list of pointer events, found an object"},
      {R"({"seed": 1e400, "events": []})", "s.json: field \"seed\": number out of range"},
      {R"({"screen": [1e400, 5], "events": []})",
       "s.json: field \"screen\": element 0: number out of range"},
      {R"({"events": [)" + ok + R"(, {"frame": 1, "op": "up", "x": 1e400, "y": 0}]})",
       "s.json: field \"events\": element 1: field \"x\": number out of range (1e400)"},
      {R"([{"frame": 3, "op": "pause", "x": 1}])", "element 0: field \"x\": unknown field"},
      {R"([{"frame": 3, "op": "screen", "width": 540}])", "element 0: field \"height\": missing"},
      {R"([{"frame": 3, "op": "screen", "width": 0, "height": 9}])", "field \"width\""},
  };
  for (const Case& c : cases) {
    std::ofstream(dir / "s.json", std::ios::trunc) << c.text;
    std::string error;
    EXPECT_FALSE(LoadInputScript(dir / "s.json", error)) << c.text;
    // The colon and blank are part of the joined name, so this asks that the error begin with the
    // full path followed by ": ".
    EXPECT_EQ(error.rfind(dir / "s.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
  }
  // Faults of the path rather than the text. /dev/zero never ends, so a reader that tried to take
  // it in whole would not return.
  struct File {
    std::string path;
    const char* problem;
  } files[] = {
      {dir.path().string(), "cannot be read: it is a directory"},
      {dir / "missing.json", "cannot be read: No such file or directory"},
      {"/dev/zero", "cannot be read: it is not a regular file"},
  };
  for (const File& f : files) {
    std::string error;
    EXPECT_FALSE(LoadInputScript(f.path, error)) << f.path;
    EXPECT_NE(error.find(f.problem), std::string::npos) << error;
  }
  // Grows the file left by the last case to one byte over the limit, without having to build 64
  // MiB of text in memory.
  std::filesystem::resize_file(dir / "s.json", kMaxInputScriptBytes + 1);
  std::string error;
  EXPECT_FALSE(LoadInputScript(dir / "s.json", error));
  EXPECT_NE(error.find("s.json: cannot be read: larger than 64 MiB"), std::string::npos) << error;
}

}  // namespace
