#include "engine/assets/JsonText.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// Every number a double cannot hold reads as null and the first one is reported, wherever
// they are; text that only looks like such a number (inside strings, keys, escapes) is kept.
TEST(JsonTextTest, NumbersBeyondADoubleReadAsNullAndTheFirstIsReported) {
  const std::string text = R"({"a": [1, -1e400, "1e400", 2.5e-400],
    "b\"1e999": {"c": 1e999, "d": "x\\"}, "e": [1E+400, 7]})";
  JsonText parsed = JsonText::Parse(text);
  EXPECT_FALSE(parsed.ok());
  EXPECT_EQ(parsed.error, "number out of range (-1e400)");
  ASSERT_EQ(parsed.badNumber.size(), 2u);
  EXPECT_EQ(parsed.badNumber[0].key, "a");
  EXPECT_FALSE(parsed.badNumber[0].inList);
  EXPECT_TRUE(parsed.badNumber[1].inList);
  EXPECT_EQ(parsed.badNumber[1].index, 1u);
  const nlohmann::json& v = parsed.value;
  EXPECT_EQ(v["a"][0], 1);
  EXPECT_TRUE(v["a"][1].is_null());
  EXPECT_EQ(v["a"][2], "1e400");
  EXPECT_EQ(v["a"][3], 0.0);  // too small is zero, not an error
  EXPECT_TRUE(v["b\"1e999"]["c"].is_null());
  EXPECT_EQ(v["b\"1e999"]["d"], "x\\");
  EXPECT_TRUE(v["e"][0].is_null());
  EXPECT_EQ(v["e"][1], 7);
}

TEST(JsonTextTest, SyntaxErrorsAfterABadNumberAreStillSyntaxErrors) {
  JsonText parsed = JsonText::Parse(R"([1e400, 2,])");
  EXPECT_EQ(parsed.error.rfind("not valid JSON: ", 0), 0u) << parsed.error;
  EXPECT_TRUE(parsed.badNumber.empty());
}

TEST(JsonTextTest, NestingIsRefusedBeyondTheLimitOnly) {
  const size_t limit = JsonText::kMaxDepth;
  auto nested = [](size_t depth, char open, char close) {
    return std::string(depth, open) + std::string(depth, close);
  };
  EXPECT_TRUE(JsonText::Parse(nested(limit, '[', ']')).ok());
  // Brackets inside strings do not count.
  EXPECT_TRUE(JsonText::Parse("[\"" + nested(limit + 1, '[', ']') + "\\\"\"]").ok());
  for (const std::string& text : {nested(limit + 1, '[', ']'), nested(limit + 1, '[', ' '),
                                  "{\"a\":" + nested(limit, '[', ']') + "}"}) {
    JsonText parsed = JsonText::Parse(text);
    EXPECT_EQ(parsed.error, "lists and objects nested deeper than 256 levels");
    EXPECT_TRUE(parsed.badNumber.empty());
  }
}

}  // namespace
}  // namespace engine
