/*
 * Checks how ServiceSettings::Load combines services.json with the environment and how it reports
 * input it cannot use. Load returns a value whose problems text describes what was wrong, so the
 * tests look both at the fields that survived and at the wording. Two rules run through the cases:
 * one bad entry must not cost the valid ones beside it, and a rejected identifier must not appear
 * whole in the report. The fixture gives each test an empty directory and clears the variables,
 * since both outlive a single test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/services/ServiceSettings.h"

namespace fs = std::filesystem;

namespace {

// A variable that a test sets must be listed here. Otherwise its value would reach the tests that
// follow, where it would win over their files.
constexpr const char* kVariables[] = {"HOTBONE_AD_SDK_KEY",        "HOTBONE_AD_INTERSTITIAL_UNIT",
                                      "HOTBONE_AD_REWARDED_UNIT",  "HOTBONE_AD_BANNER_UNIT",
                                      "HOTBONE_ATTRIBUTION_TOKEN", "HOTBONE_AD_FILL",
                                      "HOTBONE_AD_THREADED",       "HOTBONE_VPN_DIALOG_CONNECTS"};

class ServiceSettingsTest : public ::testing::Test {
 protected:
  // Clears before the test as well as after it, because the shell that starts the tests may
  // already have some of these variables set.
  void SetUp() override {
    for (const char* v : kVariables) ::unsetenv(v);
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    for (const char* v : kVariables) ::unsetenv(v);
    fs::remove_all(dir);
  }
  // The temporary stream closes at the end of its statement, so the text is complete on disk
  // before the mode changes and Load runs. The default mode, 0600, keeps the warning about other
  // users out of tests that are not about it.
  void Write(const std::string& json, mode_t mode = 0600) {
    const fs::path path = dir / "services.json";
    std::ofstream(path) << json;
    ::chmod(path.c_str(), mode);
  }
  // The process id keeps test programs running at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("hb_settings_" + std::to_string(::getpid()));
};

TEST_F(ServiceSettingsTest, IdentifiersMustHaveTheirForm) {
  const std::string key(86, 'a');
  // Each refused value breaks a single rule. An ad unit is 16 lower-case hexadecimal digits, so
  // capitals, 15 digits or a final "g" fail. The SDK key has 86 characters: "Aa_9" plus 82 more
  // passes, while 85 plus a dash has the right length and still fails. The token takes 12
  // characters, and neither 11 nor capitals will do.
  const struct {
    bool (*check)(std::string_view);
    std::string value;
    bool ok;
  } cases[] = {
      {ServiceSettings::IsAdUnit, "0123456789abcdef", true},
      {ServiceSettings::IsAdUnit, "0123456789ABCDEF", false},
      {ServiceSettings::IsAdUnit, "0123456789abcde", false},
      {ServiceSettings::IsAdUnit, "0123456789abcdeg", false},
      {ServiceSettings::IsSdkKey, key, true},
      {ServiceSettings::IsSdkKey, "Aa_9" + std::string(82, 'Z'), true},
      {ServiceSettings::IsSdkKey, key.substr(1), false},
      {ServiceSettings::IsSdkKey, key.substr(1) + "-", false},
      {ServiceSettings::IsAppToken, "abc123def456", true},
      {ServiceSettings::IsAppToken, "ABC123DEF456", false},
      {ServiceSettings::IsAppToken, "abc123def45", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.check(c.value), c.ok) << c.value;
}

TEST_F(ServiceSettingsTest, TheFileIsReadAndTheEnvironmentWins) {
  Write(R"({"ads": {"sdkKey": ")" + std::string(86, 'k') +
        R"(", "interstitialUnit": "0123456789abcdef", "rewardedUnit": "fedcba9876543210",
        "bannerUnit": "00112233445566aa", "fill": 0.25, "threaded": true},
        "attribution": {"appToken": "abc123def456"}, "vpn": {"dialogConnects": true}})");
  ServiceSettings s = ServiceSettings::Load(dir.string());
  EXPECT_TRUE(s.adsConfigured());
  EXPECT_EQ(s.rewardedUnit, "fedcba9876543210");
  EXPECT_EQ(s.attributionToken, "abc123def456");
  EXPECT_DOUBLE_EQ(s.adFill, 0.25);
  // The field is optional, so a setting that was never given can be told apart from an explicit
  // false.
  EXPECT_EQ(s.adThreaded, std::optional<bool>(true));
  EXPECT_TRUE(s.vpnDialogConnects);
  EXPECT_TRUE(s.problems.empty()) << s.problems;

  ::setenv("HOTBONE_AD_REWARDED_UNIT", "aaaaaaaaaaaaaaaa", 1);
  ::setenv("HOTBONE_AD_THREADED", "0", 1);
  ::setenv("HOTBONE_VPN_DIALOG_CONNECTS", "0", 1);
  // The environment is read again at each Load. The "0" values replace a true from the file, so a
  // variable can turn a setting off as well as on.
  s = ServiceSettings::Load(dir.string());
  EXPECT_EQ(s.rewardedUnit, "aaaaaaaaaaaaaaaa");
  EXPECT_EQ(s.adThreaded, std::optional<bool>(false));
  EXPECT_FALSE(s.vpnDialogConnects);

  // Without a data directory only the environment counts.
  ::setenv("HOTBONE_VPN_DIALOG_CONNECTS", "1", 1);
  s = ServiceSettings::Load("");
  // Only the rewarded unit comes from the environment here; the key and the other units are empty,
  // and one unit does not count as configured.
  EXPECT_FALSE(s.adsConfigured());
  EXPECT_EQ(s.rewardedUnit, "aaaaaaaaaaaaaaaa");
  EXPECT_EQ(s.adThreaded, std::optional<bool>(false));
  EXPECT_TRUE(s.vpnDialogConnects);
}

TEST_F(ServiceSettingsTest, AMalformedIdentifierIsDroppedAndReportedWithoutShowingIt) {
  const std::string badKey = "SECRETKEY-" + std::string(76, 'x');  // 86, with a dash
  ::setenv("HOTBONE_AD_SDK_KEY", badKey.c_str(), 1);
  ::setenv("HOTBONE_ATTRIBUTION_TOKEN", "tooshort", 1);
  const ServiceSettings s = ServiceSettings::Load("");
  EXPECT_TRUE(s.adSdkKey.empty());
  EXPECT_TRUE(s.attributionToken.empty());
  // The report may quote the first four characters, "SECR", which is enough to recognise the key,
  // but not the nine of "SECRETKEY".
  EXPECT_NE(s.problems.find("the ad SDK key SECR"), std::string::npos) << s.problems;
  EXPECT_EQ(s.problems.find("SECRETKEY"), std::string::npos) << s.problems;
  EXPECT_EQ(s.problems.find("tooshort"), std::string::npos) << s.problems;
}

TEST_F(ServiceSettingsTest, AFileOthersCanReadIsReportedAndABrokenOneIsSaidSo) {
  // Mode 0644 lets the group and others read the file. That is only a warning: the banner unit is
  // still loaded.
  Write(R"({"ads": {"bannerUnit": "00112233445566aa"}})", 0644);
  ServiceSettings s = ServiceSettings::Load(dir.string());
  EXPECT_EQ(s.bannerUnit, "00112233445566aa");
  EXPECT_NE(s.problems.find("can be read by other users"), std::string::npos) << s.problems;
  // Writing again also puts the mode back to 0600. The empty banner unit afterwards shows that
  // nothing carries over from the previous Load.
  Write("{not json");
  s = ServiceSettings::Load(dir.string());
  EXPECT_TRUE(s.bannerUnit.empty());
  EXPECT_NE(s.problems.find("services.json: not valid JSON"), std::string::npos) << s.problems;
  // The parser's own message quotes the text it stopped at, which here is part of a key.
  Write(R"({"ads": {"sdkKey": "SECRETKEY)");
  s = ServiceSettings::Load(dir.string());
  EXPECT_NE(s.problems.find("services.json: not valid JSON"), std::string::npos) << s.problems;
  EXPECT_EQ(s.problems.find("SECRET"), std::string::npos) << s.problems;
}

}  // namespace

namespace {

TEST_F(ServiceSettingsTest, ABadFileOrFieldIsNamedAndTheRestStillLoads) {
  // A valid unit placed beside the bad field shows that only the bad field is dropped. Where
  // unitLoads is false, the JSON contains no unit to load.
  const std::string unit = "\"interstitialUnit\": \"0123456789abcdef\"";
  // The expected text names the path from the outer field to the inner one, then what was wanted
  // and, in most cases, what was found. A failureCode of 1e3 is refused although its value is
  // 1000.
  const struct {
    std::string json;
    std::string problem;
    bool unitLoads;
  } cases[] = {
      {"{\"ads\": 5}", "field \"ads\": expected an object, found a number", false},
      {"{\"ads\": {" + unit + ", \"fill\": \"a\"}}",
       "field \"ads\": field \"fill\": expected a number from 0 to 1, found a string", true},
      {"{\"ads\": {" + unit + ", \"fill\": 2}}",
       "field \"ads\": field \"fill\": expected a number from 0 to 1, found 2", true},
      {"{\"ads\": {" + unit + ", \"loadDelay\": -5}}",
       "field \"ads\": field \"loadDelay\": expected a number from 0 to 3600", true},
      {"{\"ads\": {" + unit + ", \"failureCode\": 1e3}}",
       "field \"ads\": field \"failureCode\": expected a whole number", true},
      {"{\"ads\": {" + unit + ", \"threaded\": 1}}",
       "field \"ads\": field \"threaded\": expected true or false, found a number", true},
      {"{\"ads\": {\"sdkKey\": 7, " + unit + "}}",
       "field \"ads\": field \"sdkKey\": expected a string, found a number", true},
      {"{\"attribution\": []}", "field \"attribution\": expected an object, found a list", false},
      {"{\"ads\": {" + unit + "}, \"vpn\": {\"dialogConnects\": \"yes\"}}",
       "field \"vpn\": field \"dialogConnects\": expected true or false, found a string", true},
  };
  for (const auto& c : cases) {
    Write(c.json);
    const ServiceSettings s = ServiceSettings::Load(dir.string());
    EXPECT_NE(s.problems.find(c.problem), std::string::npos) << c.json << "\n" << s.problems;
    EXPECT_EQ(s.interstitialUnit.empty(), !c.unitLoads) << c.json;
    // These ranges must hold after a refused value too: a fill of 2 or a loadDelay of -5 is
    // reported and not stored.
    EXPECT_GE(s.adFill, 0.0);
    EXPECT_LE(s.adFill, 1.0);
    EXPECT_GE(s.adLoadDelay, 0.0);
  }
}

TEST_F(ServiceSettingsTest, ADirectoryOrAnEnormousFileIsRefusedUnread) {
  EXPECT_EQ(ServiceSettings::Load(dir.string()).problems, "") << "no file is no problem";
  fs::create_directories(dir / "services.json");
  EXPECT_NE(ServiceSettings::Load(dir.string()).problems.find("cannot be read: it is a directory"),
            std::string::npos);
  // The directory has to go first, since a file cannot be written at a path that a directory
  // occupies.
  fs::remove_all(dir / "services.json");
  // The 11 characters of JSON and 102400 spaces make 102411 bytes, above the limit of 65536. The
  // text itself is valid JSON, so size is the only reason to refuse it.
  Write("{\"ads\": {}}" + std::string(100 * 1024, ' '));
  EXPECT_NE(ServiceSettings::Load(dir.string()).problems.find("larger than 64 KiB"),
            std::string::npos);
  ::setenv("HOTBONE_AD_FILL", "lots", 1);
  fs::remove_all(dir / "services.json");
  // With the file removed again, the problem can only come from the variable, whose text is not a
  // number.
  EXPECT_NE(ServiceSettings::Load(dir.string()).problems.find("HOTBONE_AD_FILL must be"),
            std::string::npos);
}

}  // namespace
