#include "game/services/ServiceSettings.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/assets/JsonText.h"
#include "engine/platform/Identifier.h"

namespace {

bool AllOf(std::string_view s, size_t length, bool (*ok)(char)) {
  if (s.size() != length) return false;
  for (char c : s)
    if (!ok(c)) return false;
  return true;
}

bool LowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool LowerAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }
bool KeyChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Sets `out` to `value` when it has the right form; otherwise leaves it empty and says why.
void Take(std::string& out, const std::string& value, const char* name,
          bool (*valid)(std::string_view), const char* form, std::string& problems) {
  if (value.empty()) return;
  if (valid(value)) {
    out = value;
    return;
  }
  out.clear();
  problems += std::string(name) + " " + engine::MaskIdentifier(value) + " is not " + form + "\n";
}

std::optional<std::string> Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

ServiceSettings& Installed() {
  static ServiceSettings settings = ServiceSettings::Load("");
  return settings;
}

}  // namespace

bool ServiceSettings::IsAdUnit(std::string_view id) { return AllOf(id, 16, LowerHex); }
bool ServiceSettings::IsSdkKey(std::string_view key) { return AllOf(key, 86, KeyChar); }
bool ServiceSettings::IsAppToken(std::string_view token) { return AllOf(token, 12, LowerAlnum); }

ServiceSettings ServiceSettings::Load(const std::string& dataDir) {
  ServiceSettings s;
  std::string key, interstitial, rewarded, banner, token;
  if (!dataDir.empty()) {
    const std::filesystem::path path = std::filesystem::path(dataDir) / "services.json";
    std::ifstream in(path);
    if (in) {
      struct stat st {};
      if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
        s.problems += path.string() + " can be read by other users; keep it to mode 0600\n";
      }
      std::stringstream text;
      text << in.rdbuf();
      engine::JsonText json = engine::JsonText::Parse(text.str());
      if (!json.ok() || !json.value.is_object()) {
        s.problems += path.string() + " cannot be read: " +
                      (json.ok() ? std::string("not a JSON object") : json.error) + "\n";
      } else {
        auto str = [](const nlohmann::json& o, const char* k) {
          auto it = o.find(k);
          return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        const nlohmann::json& ads = json.value.value("ads", nlohmann::json::object());
        const nlohmann::json& attribution =
            json.value.value("attribution", nlohmann::json::object());
        if (ads.is_object()) {
          key = str(ads, "sdkKey");
          interstitial = str(ads, "interstitialUnit");
          rewarded = str(ads, "rewardedUnit");
          banner = str(ads, "bannerUnit");
          if (auto f = ads.find("fill"); f != ads.end() && f->is_number())
            s.adFill = f->get<double>();
          if (auto d = ads.find("loadDelay"); d != ads.end() && d->is_number())
            s.adLoadDelay = d->get<double>();
          if (auto c = ads.find("failureCode"); c != ads.end() && c->is_number_integer())
            s.adFailureCode = c->get<int>();
          if (auto t = ads.find("threaded"); t != ads.end() && t->is_boolean())
            s.adThreaded = t->get<bool>();
        }
        if (attribution.is_object()) token = str(attribution, "appToken");
      }
    }
  }
  if (auto v = Env("HOTBONE_AD_SDK_KEY")) key = *v;
  if (auto v = Env("HOTBONE_AD_INTERSTITIAL_UNIT")) interstitial = *v;
  if (auto v = Env("HOTBONE_AD_REWARDED_UNIT")) rewarded = *v;
  if (auto v = Env("HOTBONE_AD_BANNER_UNIT")) banner = *v;
  if (auto v = Env("HOTBONE_ATTRIBUTION_TOKEN")) token = *v;
  if (auto v = Env("HOTBONE_AD_FILL")) s.adFill = std::atof(v->c_str());
  if (auto v = Env("HOTBONE_AD_THREADED")) s.adThreaded = *v == "1" || *v == "true";
  if (s.adFill < 0.0) s.adFill = 0.0;
  if (s.adFill > 1.0) s.adFill = 1.0;
  if (s.adLoadDelay < 0.0) s.adLoadDelay = 0.0;

  Take(s.adSdkKey, key, "the ad SDK key", IsSdkKey, "86 letters, digits and underscores",
       s.problems);
  const char* unitForm = "16 lowercase hexadecimal digits";
  Take(s.interstitialUnit, interstitial, "the interstitial ad unit", IsAdUnit, unitForm,
       s.problems);
  Take(s.rewardedUnit, rewarded, "the rewarded ad unit", IsAdUnit, unitForm, s.problems);
  Take(s.bannerUnit, banner, "the banner ad unit", IsAdUnit, unitForm, s.problems);
  Take(s.attributionToken, token, "the attribution app token", IsAppToken,
       "12 lowercase letters and digits", s.problems);
  return s;
}

const ServiceSettings& ServiceSettings::Current() { return Installed(); }

void ServiceSettings::SetCurrent(ServiceSettings settings) { Installed() = std::move(settings); }
