#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include "engine/time/Time.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"

using namespace engine;

TEST(Trace, OneJsonObjectPerLineWithFrameTimeAndKind) {
  Trace& t = Trace::Global();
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
  Trace& t = Trace::Global();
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
