#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/run/RunContext.h"
#include "engine/time/Time.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"

using namespace engine;

TEST(Trace, OneJsonObjectPerLineWithFrameTimeAndKind) {
  Trace& t = engine::RunContext::Current().trace();
  Time time;
  time.BeginFrame(Time::kHeadlessDelta);
  time.BeginFrame(Time::kHeadlessDelta);
  t.SetTime(&time);
  t.Capture();
  t.Record("pref").Str("key", "GAME_\"LEVEL\"\n").Int("value", -3);
  t.Record("x").Num("f", 0.5).Bool("b", false).Raw("v", "[1,2]").Num("inf", 1.0 / 0.0);
  Log::SetQuiet(true);
  Log::Info("hello");
  ASSERT_EQ(t.captured().size(), 3u);
  EXPECT_EQ(t.captured()[0],
            R"({"frame":2,"time":0.033333,"kind":"pref","key":"GAME_\"LEVEL\"\n","value":-3})");
  EXPECT_EQ(t.captured()[1],
            R"({"frame":2,"time":0.033333,"kind":"x","f":0.5,"b":false,"v":[1,2],"inf":null})");
  EXPECT_EQ(t.captured()[2], R"({"frame":2,"time":0.033333,"kind":"log","text":"hello"})");
  EXPECT_TRUE(Log::Contains("hello"));
  t.Close();
  t.SetTime(nullptr);
  t.Record("ignored").Int("a", 1);  // off: nothing to write, nothing breaks
  EXPECT_FALSE(t.enabled());
}

TEST(Trace, ReportsAFailedWriteUntilTheNextOpen) {
  Trace& t = engine::RunContext::Current().trace();
  ASSERT_TRUE(t.Open("/dev/full"));
  t.Record("a").Int("n", 1);
  EXPECT_FALSE(t.Close());  // buffered until the close, which is where the device refuses
  EXPECT_EQ(t.writeError(), ENOSPC);

  std::string path = ::testing::TempDir() + "trace_ok.jsonl";
  ASSERT_TRUE(t.Open(path));
  EXPECT_EQ(t.writeError(), 0);
  t.Record("b").Int("n", 2);
  EXPECT_TRUE(t.Flush());
  EXPECT_TRUE(t.Close());
  std::FILE* f = std::fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char line[128] = {};
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  std::fclose(f);
  EXPECT_STREQ(line, "{\"frame\":0,\"time\":0,\"kind\":\"b\",\"n\":2}\n");
  std::remove(path.c_str());
}

// A worker thread logs and records while the owner records frame after frame, as a stand-in's
// thread may during a match: every line arrives whole and once, each thread's lines keep their
// order, and the worker's lines carry the owner's frame (the worker never reads the clock).
TEST(Trace, LinesFromAnotherThreadArriveWholeOnceAndInOrderStampedByTheOwner) {
  Trace& t = engine::RunContext::Current().trace();
  Log::SetQuiet(true);
  Time time;
  t.SetTime(&time);
  t.Capture();
  constexpr int kEach = 3000;
  std::atomic<bool> started{false}, done{false};
  engine::RunContext& run = engine::RunContext::Current();
  std::thread worker([&] {
    engine::RunScope bound(run);  // the log writes to the trace of the thread's run
    started = true;
    for (int i = 0; i < kEach; ++i) {
      if (i % 2 == 1) {
        Log::Info("worker " + std::to_string(i));
      } else {
        t.Record("worker").Int("i", i);
      }
    }
    done = true;
  });
  while (!started.load()) std::this_thread::yield();
  // The owner keeps recording for as long as the worker does.
  int owned = 0;
  for (; !done.load() || owned < kEach; ++owned) {
    time.BeginFrame(Time::kHeadlessDelta);
    t.Record("owner").Int("i", owned);
  }
  worker.join();
  ASSERT_TRUE(t.Flush());  // writes what the worker handed over since the owner's last line

  int nextOwner = 0, nextWorker = 0;
  double lastFrame = 0;
  for (const std::string& line : t.captured()) {
    const nlohmann::json r = nlohmann::json::parse(line, nullptr, false);
    ASSERT_TRUE(r.is_object()) << "not a whole line: " << line;
    const double frame = r.at("frame").get<double>();
    EXPECT_GE(frame, lastFrame) << "written out of the owner's order: " << line;
    lastFrame = frame;
    const std::string kind = r.at("kind").get<std::string>();
    if (kind == "owner") {
      ASSERT_EQ(r.at("i").get<int>(), nextOwner) << line;
      EXPECT_EQ(frame, nextOwner + 1) << line;
      ++nextOwner;
    } else if (kind == "worker") {
      ASSERT_EQ(r.at("i").get<int>(), nextWorker) << line;
      ++nextWorker;
    } else {
      ASSERT_EQ(kind, "log") << line;
      ASSERT_EQ(r.at("text").get<std::string>(), "worker " + std::to_string(nextWorker)) << line;
      ++nextWorker;
    }
  }
  EXPECT_EQ(nextOwner, owned);
  EXPECT_EQ(nextWorker, kEach);
  EXPECT_EQ(t.captured().size(), static_cast<size_t>(owned + kEach));
  EXPECT_TRUE(Log::Contains("worker " + std::to_string(kEach - 1)));
  t.Close();
  t.SetTime(nullptr);
}
