#include "app/balance/StudyPlan.h"

#include <nlohmann/json.hpp>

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
  return static_cast<uint64_t>(level) * BalanceOptions::kSeedsPerLevel + static_cast<uint64_t>(run);
}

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

std::string StudyJson(const Study& s) {
  nlohmann::ordered_json j;
  j["levels"] = {s.firstLevel, s.lastLevel};
  j["runs"] = s.runs;
  j["maxSeconds"] = s.maxSeconds;
  j["shard"] = {s.shardIndex, s.shardCount};
  return j.dump() + "\n";
}

bool ParseStudyJson(const std::string& text, Study& s, std::string& error) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  auto whole = [&](const nlohmann::json& v, int min, int max, int& out) {
    if (!v.is_number_integer()) return false;
    const int64_t n = v.get<int64_t>();
    if (n < min || n > max) return false;
    out = static_cast<int>(n);
    return true;
  };
  auto pair = [&](const char* key, int min, int max, int& a, int& b) {
    auto it = j.find(key);
    return it != j.end() && it->is_array() && it->size() == 2 && whole((*it)[0], min, max, a) &&
           whole((*it)[1], min, max, b) && a <= b;
  };
  auto one = [&](const char* key, int min, int max, int& out) {
    auto it = j.find(key);
    return it != j.end() && whole(*it, min, max, out);
  };
  if (!j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  if (!pair("levels", 1, BalanceOptions::kMaxLevel, s.firstLevel, s.lastLevel)) {
    error = "\"levels\" is not [first, last]";
  } else if (!one("runs", 1, BalanceOptions::kMaxRuns, s.runs)) {
    error = "\"runs\" is not a whole number of runs";
  } else if (!one("maxSeconds", 1, BalanceOptions::kMaxSeconds, s.maxSeconds)) {
    error = "\"maxSeconds\" is not a whole number of seconds";
  } else if (!pair("shard", 1, BalanceOptions::kMaxShards, s.shardIndex, s.shardCount)) {
    error = "\"shard\" is not [K, N] with 1 <= K <= N";
  } else {
    return true;
  }
  return false;
}
