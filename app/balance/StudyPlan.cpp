/*
 * Turns a study into the matches its slice plays, and into JSON and back. SliceMatches uses
 * nothing but the study's own fields, so separate runs agree on who plays what without talking to
 * each other. The JSON carries both the matches and the slice, and SameMatchesAs compares only the
 * former, so that slices of one study can be recognised as such.
 */
#include "app/balance/StudyPlan.h"

#include <nlohmann/json.hpp>

#include "engine/assets/ContentReader.h"

Study Study::Of(const BalanceOptions& o) {
  Study s;
  s.firstLevel = o.firstLevel;
  s.lastLevel = o.lastLevel;
  s.runs = o.runs;
  s.maxSeconds = o.maxSeconds;
  s.shardIndex = o.shardIndex;
  s.shardCount = o.shardCount;
  return s;
}

bool Study::SameMatchesAs(const Study& o) const {
  return firstLevel == o.firstLevel && lastLevel == o.lastLevel && runs == o.runs &&
         maxSeconds == o.maxSeconds;
}

uint64_t StudySeed(int level, int run) {
  // Widening `level` before the product keeps the multiplication in 64 bits.
  return static_cast<uint64_t>(level) * BalanceOptions::kSeedsPerLevel + static_cast<uint64_t>(run);
}

// Steps through the whole study's match numbers, N at a time from K - 1. With levels 1 to 2, 3
// runs and slice 2 of 2, i takes 1, 3 and 5: level 1 run 2, level 2 run 1 and level 2 run 3.
// `runs` and `shardCount` must be at least 1, as both are divisors.
std::vector<MatchKey> SliceMatches(const Study& study) {
  std::vector<MatchKey> keys;
  const int64_t total = study.matchCount();
  const int64_t n = study.shardCount;
  keys.reserve(static_cast<size_t>(total / n + 1));
  for (int64_t i = study.shardIndex - 1; i < total; i += n) {
    const int level = study.firstLevel + static_cast<int>(i / study.runs);
    const int run = static_cast<int>(i % study.runs) + 1;
    keys.push_back({level, StudySeed(level, run)});
  }
  return keys;
}

// The ordered JSON type keeps the fields in the order they are set here, so equal studies give
// equal text.
std::string StudyJson(const Study& s) {
  nlohmann::ordered_json j;
  j["levels"] = {s.firstLevel, s.lastLevel};
  j["runs"] = s.runs;
  j["maxSeconds"] = s.maxSeconds;
  j["shard"] = {s.shardIndex, s.shardCount};
  return j.dump() + "\n";
}

// Fields are stored in `s` as they are checked, so after a failure it may hold a mix of old and
// new values; use it only when this returns true.
bool ParseStudyJson(const std::string& text, const std::string& sourceName, Study& s,
                    std::string& error) {
  using engine::ContentPlace;
  using nlohmann::json;
  const engine::ContentDocument doc = engine::ParseContentDocument(text, sourceName);
  if (!doc.ok()) {
    error = doc.error;
    return false;
  }
  const ContentPlace top;
  auto whole = [](const json& v, const ContentPlace& at, int min, int max) {
    return static_cast<int>(engine::ContentWhole(v, at, min, max));
  };
  // Reads an array of exactly two whole numbers, both within the range and the first no greater
  // than the second. [3, 2] is refused for levels and shard alike, which keeps the level count
  // positive and K within N.
  auto pair = [&](const json& j, const char* key, int min, int max, int& a, int& b,
                  const char* form) {
    const ContentPlace at = top.Field(key);
    const json& v = engine::RequiredMember(j, top, key);
    if (!v.is_array() || v.size() != 2) engine::RefuseContent(at, engine::ExpectedProblem(form, v));
    a = whole(v[0], at.Element(0), min, max);
    b = whole(v[1], at.Element(1), min, max);
    if (a > b) engine::RefuseContent(at, std::string("expected ") + form + ", found " + v.dump());
  };
  auto one = [&](const json& j, const char* key, int min, int max) {
    return whole(engine::RequiredMember(j, top, key), top.Field(key), min, max);
  };
  // The checks report a bad value by throwing ContentFault, which ends the parse at the first
  // problem and becomes `error` here.
  try {
    const json& j = engine::ContentObject(doc.value(), top);
    engine::RefuseUnknownFields(j, top, {"levels", "runs", "maxSeconds", "shard"});
    pair(j, "levels", 1, BalanceOptions::kMaxLevel, s.firstLevel, s.lastLevel, "[first, last]");
    s.runs = one(j, "runs", 1, BalanceOptions::kMaxRuns);
    s.maxSeconds = one(j, "maxSeconds", 1, BalanceOptions::kMaxSeconds);
    pair(j, "shard", 1, BalanceOptions::kMaxShards, s.shardIndex, s.shardCount,
         "[K, N] with 1 <= K <= N");
  } catch (const engine::ContentFault& fault) {
    error = engine::ContentMessage(sourceName, ContentPlace(), fault.message);
    return false;
  }
  return true;
}

// A failed read skips the parse, so `error` keeps the reader's message.
bool ReadStudyJson(const std::string& file, Study& study, std::string& error) {
  std::string text;
  return engine::ReadContentFile(file, text, error) && ParseStudyJson(text, file, study, error);
}
