#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/RunHotbone.h"

namespace {

const std::string kKey = std::string(40, 'A') + std::string(46, '_');  // 86 characters
constexpr const char* kToken = "abc123def456";

std::vector<nlohmann::json> Lines(const std::string& text) {
  std::vector<nlohmann::json> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) out.push_back(nlohmann::json::parse(line));
  return out;
}

bool Is(const nlohmann::json& l, const char* kind, const char* event,
        const char* format = nullptr) {
  return l.value("kind", "") == kind && l.value("event", "") == event &&
         (!format || l.value("format", "") == format);
}

// Twenty levels with the ad stand-in configured from the data directory, as a user would set it
// up; the autoplay takes every rewarded advert it is offered. The device clock of a headless
// run is one frame (1/60 s) per frame.
class AdvertsSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = dir / "services.json";
    std::ofstream(path) << R"({"ads": {"sdkKey": ")" << kKey
                        << R"(", "interstitialUnit": "0123456789abcdef",
        "rewardedUnit": "fedcba9876543210", "bannerUnit": "00112233445566aa"},
        "attribution": {"appToken": ")"
                        << kToken << R"("}})";
    ::chmod(path.c_str(), 0600);
  }
  RunResult Run(const std::string& trace, const std::string& environment = "") {
    return RunHotbone(
        "sim --levels 20 --seed 8 --data-dir " + dir.path().string() + " --trace " + trace,
        environment);
  }
  ScratchDir dir{"hb_adverts_sim"};
  ScratchDir out{"hb_adverts_trace"};
};

TEST_F(AdvertsSimTest, InterstitialsKeepTheirCooldownRewardedWinsPayTripleAndStartUpIsInOrder) {
  const RunResult run = Run(out / "trace.jsonl");
  ASSERT_EQ(run.code, 0) << run.output;
  const std::string text = Slurp(out / "trace.jsonl");
  const std::vector<nlohmann::json> trace = Lines(text);

  // Start-up order.
  auto first = [&](auto pred) {
    for (size_t i = 0; i < trace.size(); ++i)
      if (pred(trace[i])) return static_cast<long>(i);
    return -1L;
  };
  auto sdk = [&](const char* which, const char* event) {
    return first([&](const nlohmann::json& l) {
      return l.value("kind", "") == "sdk" && l.value("sdk", "") == which &&
             l.value("event", "") == event;
    });
  };
  const std::vector<long> order = {
      sdk("analytics", "initialize"),
      sdk("ads", "SetSdkKey"),
      sdk("ads", "InitializeSdk"),
      sdk("social", "Initialize"),
      sdk("attribution", "Start"),
      first([](const nlohmann::json& l) { return Is(l, "ad", "load", "banner"); })};
  for (size_t i = 0; i < order.size(); ++i) {
    ASSERT_GE(order[i], 0) << "start-up step " << i << " missing";
    if (i > 0) {
      EXPECT_LT(order[i - 1], order[i]) << "start-up step " << i;
    }
  }

  // Interstitials: at most one per 30 s of device clock, counted from the end of the last
  // full-screen advert.
  constexpr long kCooldownFrames = 30 * 60;
  long lastEnd = -kCooldownFrames;
  int interstitials = 0, rewardedWins = 0;
  std::vector<long> goldFrames;
  std::vector<long> gold;
  for (const nlohmann::json& l : trace) {
    const long frame = l.value("frame", 0L);
    if (Is(l, "ad", "show", "interstitial")) {
      ++interstitials;
      EXPECT_GE(frame - lastEnd, kCooldownFrames) << l.dump();
    }
    if (Is(l, "ad", "closed")) lastEnd = frame;
    if (Is(l, "ad", "closed", "rewarded")) ++rewardedWins;
    if (l.value("kind", "") == "gold") {
      goldFrames.push_back(frame);
      gold.push_back(l.value("value", 0L));
    }
  }
  EXPECT_GE(interstitials, 3);
  EXPECT_GE(rewardedWins, 3);

  // Under a full-screen advert the game stands still and nobody plays it: a person sees
  // only the advert until it closes.
  const nlohmann::json* up = nullptr;
  int covered = 0;
  for (const nlohmann::json& l : trace) {
    if (Is(l, "ad", "displayed")) {
      up = &l;
      ++covered;
    } else if (Is(l, "ad", "closed")) {
      up = nullptr;
    } else if (up) {
      EXPECT_EQ(l.value("time", -1.0), up->value("time", -2.0)) << l.dump();
      EXPECT_NE(l.value("name", ""), "GAME_START") << l.dump();
      EXPECT_NE(l.value("kind", ""), "click") << l.dump();
    }
  }
  EXPECT_GE(covered, interstitials);
  // Each rewarded win pays 105 at once and 210 when the advert closes having paid out.
  int tripled = 0;
  for (const nlohmann::json& l : trace) {
    if (!Is(l, "ad", "closed", "rewarded")) continue;
    const long frame = l.value("frame", 0L);
    for (size_t i = 1; i < gold.size(); ++i) {
      if (goldFrames[i] < frame || goldFrames[i] > frame + 1) continue;
      EXPECT_EQ(gold[i] - gold[i - 1], 210);
      EXPECT_EQ(gold[i - 1] - (i >= 2 ? gold[i - 2] : 0), 105);
      ++tripled;
      break;
    }
  }
  EXPECT_EQ(tripled, rewardedWins);

  // Every decided match asks the VPN library for its dialog, right after its result panel
  // opens; every match's analytics progression is started and then completed or failed.
  std::vector<long> panels, dialogs;
  int started = 0, finished = 0;
  for (const nlohmann::json& l : trace) {
    const std::string path = l.value("path", "");
    if (l.value("kind", "") == "panel" && l.value("op", "") == "open" && path != "UI/MainPanel")
      panels.push_back(l.value("frame", 0L));
    if (l.value("kind", "") == "sdk" && l.value("sdk", "") == "vpn" &&
        l.value("event", "") == "requestDialog")
      dialogs.push_back(l.value("frame", 0L));
    if (l.value("kind", "") == "analytics" && l.value("event", "") == "progression") {
      const std::string status = l["data"].value("status", "");
      started += status == "start";
      finished += status == "complete" || status == "fail";
    }
  }
  EXPECT_EQ(dialogs, panels);
  EXPECT_EQ(static_cast<int>(panels.size()), 20);
  EXPECT_EQ(finished, 20);
  EXPECT_GE(started, finished);

  // No identifier whole in the trace or on the console.
  for (const std::string& id : {kKey, std::string(kToken), std::string("0123456789abcdef")}) {
    EXPECT_EQ(text.find(id), std::string::npos) << id;
    EXPECT_EQ(run.output.find(id), std::string::npos) << id;
  }
  // Analytics kept its events beside the progress, for the user only.
  struct stat st {};
  ASSERT_EQ(::stat((dir / "analytics.jsonl").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_NE(Slurp(dir / "analytics.jsonl").find("\"progression\""), std::string::npos);
}

TEST_F(AdvertsSimTest, TheSameSeedReplaysTheSameTraceWithEverySetting) {
  // The ad network's events on its own thread, and the VPN library's thread reporting the
  // connection its dialog made: both reach the game at frames the run decides.
  for (const char* environment : {"", "HOTBONE_AD_THREADED=1 HOTBONE_VPN_DIALOG_CONNECTS=1"}) {
    SCOPED_TRACE(environment);
    std::string traces[2];
    for (std::string& trace : traces) {
      // Progress is kept in the data directory, so each run gets a fresh one.
      std::filesystem::remove(dir / "prefs.sqlite");
      std::filesystem::remove(dir / "analytics.jsonl");
      ASSERT_EQ(Run(out / "t.jsonl", environment).code, 0);
      trace = Slurp(out / "t.jsonl");
    }
    EXPECT_EQ(traces[0], traces[1]);
    if (*environment) {
      EXPECT_NE(traces[0].find("Quarn state changed 2"), std::string::npos)
          << "the VPN library reported its connection";
    }
  }
}

}  // namespace
