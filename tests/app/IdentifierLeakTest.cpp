// The publisher's identifiers and keys reach the SDKs, never a log or a trace whole: a run
// with adverts on, read from the settings file or from the environment, leaves none of them
// in its output, its trace or its data directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RunHotbone.h"

namespace fs = std::filesystem;

namespace {

struct Identifiers {
  std::string key = "Kq7" + std::string(79, 'z') + "_Q9x";  // 86 characters
  std::string interstitial = "0a1b2c3d4e5f6071";
  std::string rewarded = "8192a3b4c5d6e7f8";
  std::string banner = "fedcba9876543210";
  std::string token = "tok3n4ppabcd";
  std::vector<std::string> all() const { return {key, interstitial, rewarded, banner, token}; }
};

void ExpectNoneWhole(const Identifiers& ids, const std::string& text, const std::string& where) {
  for (const std::string& id : ids.all())
    EXPECT_EQ(text.find(id), std::string::npos) << id << " appears whole in " << where;
}

TEST(Identifiers, NeverAppearWholeInOutputTraceOrDataFiles) {
  const Identifiers ids;
  ScratchDir dir("hb_identifiers");
  const std::string fromFile =
      R"({"ads": {"sdkKey": ")" + ids.key + R"(", "interstitialUnit": ")" + ids.interstitial +
      R"(", "rewardedUnit": ")" + ids.rewarded + R"(", "bannerUnit": ")" + ids.banner +
      R"(", "fill": 1, "loadDelay": 1}, "attribution": {"appToken": ")" + ids.token + R"("}})";
  const std::string fromEnv =
      "HOTBONE_AD_SDK_KEY=" + ids.key + " HOTBONE_AD_INTERSTITIAL_UNIT=" + ids.interstitial +
      " HOTBONE_AD_REWARDED_UNIT=" + ids.rewarded + " HOTBONE_AD_BANNER_UNIT=" + ids.banner +
      " HOTBONE_ATTRIBUTION_TOKEN=" + ids.token;
  for (const bool useFile : {true, false}) {
    const std::string data = dir / (useFile ? "file" : "env");
    fs::create_directories(data);
    if (useFile) {
      std::ofstream(data + "/services.json") << fromFile;
      fs::permissions(data + "/services.json", fs::perms::owner_read | fs::perms::owner_write);
    }
    const std::string trace = dir / "trace.jsonl";
    RunResult r = RunHotbone(
        "sim --levels 2 --frames 200000 --seed 4 --data-dir " + data + " --trace " + trace,
        useFile ? "" : fromEnv);
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string traced = Slurp(trace);
    // The adverts ran, and the key reached the SDK in its masked form.
    ASSERT_NE(traced.find(R"("kind":"ad","event":"displayed")"), std::string::npos) << useFile;
    EXPECT_NE(traced.find(ids.key.substr(0, 4) + "\u2026 (86 characters)"), std::string::npos);
    ExpectNoneWhole(ids, r.output, "the output");
    ExpectNoneWhole(ids, traced, "the trace");
    for (const auto& f : fs::directory_iterator(data)) {
      if (f.path().filename() == "services.json") continue;
      ExpectNoneWhole(ids, Slurp(f.path()), f.path().string());
    }
  }
}

}  // namespace
