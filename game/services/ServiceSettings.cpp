#include "game/services/ServiceSettings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/assets/ContentFile.h"
#include "engine/assets/DidYouMean.h"
#include "engine/assets/JsonText.h"
#include "engine/platform/Identifier.h"
#include "engine/run/RunContext.h"

namespace {

// Settings are a few lines; anything much larger is not a settings file.
constexpr long long kMaxFileBytes = 64 * 1024;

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

// A yes-or-no variable: "1"/"true" or "0"/"false"; anything else is a problem, not a no.
template <typename Flag>
void EnvFlag(const char* name, Flag& out, std::string& problems) {
  const std::optional<std::string> v = Env(name);
  if (!v) return;
  if (*v == "1" || *v == "true")
    out = true;
  else if (*v == "0" || *v == "false")
    out = false;
  else
    problems += std::string(name) + " must be 1, 0, true or false\n";
}

// The fields the file may hold, by section; any other is refused, so that a misspelt
// identifier ("sdkkey") is named instead of silently turning its SDK off.
struct Section {
  const char* name;
  std::vector<std::string_view> fields;
};
const Section kSections[] = {
    {"ads",
     {"sdkKey", "interstitialUnit", "rewardedUnit", "bannerUnit", "fill", "loadDelay",
      "failureCode", "threaded"}},
    {"attribution", {"appToken"}},
    {"vpn", {"dialogConnects"}},
};

std::string UnknownFields(const nlohmann::json& file, const std::string& path) {
  std::string problems;
  std::vector<std::string_view> sections;
  for (const Section& s : kSections) sections.push_back(s.name);
  for (auto it = file.begin(); it != file.end(); ++it) {
    const Section* section = nullptr;
    for (const Section& s : kSections) {
      if (it.key() == s.name) section = &s;
    }
    if (!section) {
      problems += path + ": " + it.key() + ": unknown field" +
                  engine::DidYouMean(it.key(), sections) + "\n";
      continue;
    }
    if (!it->is_object()) continue;  // said as a field of the wrong kind
    for (auto f = it->begin(); f != it->end(); ++f) {
      if (std::find(section->fields.begin(), section->fields.end(), f.key()) !=
          section->fields.end()) {
        continue;
      }
      problems += path + ": " + it.key() + "." + f.key() + ": unknown field" +
                  engine::DidYouMean(f.key(), section->fields) + "\n";
    }
  }
  return problems;
}

// The settings of a run, read at its start; a run that installed none reads those of no data
// directory.
struct RunSettings {
  ServiceSettings settings = ServiceSettings::Load("");
};

ServiceSettings& Installed() { return engine::RunContext::Current().Local<RunSettings>().settings; }

}  // namespace

bool ServiceSettings::IsAdUnit(std::string_view id) { return AllOf(id, 16, LowerHex); }
bool ServiceSettings::IsSdkKey(std::string_view key) { return AllOf(key, 86, KeyChar); }
bool ServiceSettings::IsAppToken(std::string_view token) { return AllOf(token, 12, LowerAlnum); }

ServiceSettings ServiceSettings::Load(const std::string& dataDir) {
  ServiceSettings s;
  std::string key, interstitial, rewarded, banner, token;
  if (!dataDir.empty()) {
    const std::filesystem::path path = std::filesystem::path(dataDir) / "services.json";
    std::string text, error;
    bool missing = false;
    const bool read = engine::ReadContentFile(path.string(), text, error, &missing, kMaxFileBytes);
    if (!read && !missing) s.problems += error + "\n";
    if (read) {
      struct stat st {};
      if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0) {
        s.problems +=
            path.string() + " can be read by other users; keep it to mode 0600 (chmod 600)\n";
      }
      engine::JsonText json = engine::JsonText::Parse(text);
      if (!json.ok() || !json.value.is_object()) {
        s.problems += path.string() + " cannot be read: " +
                      (json.ok() ? std::string("not a JSON object") : json.error) + "\n";
      } else {
        s.problems += UnknownFields(json.value, path.string());
        // A field of the wrong kind is named, so a typo does not silently turn an SDK off.
        auto wrong = [&](const char* field, const char* kind) {
          s.problems += path.string() + ": " + field + " must be " + kind + "\n";
        };
        auto str = [&](const nlohmann::json& o, const char* k, const char* field) {
          auto it = o.find(k);
          if (it == o.end()) return std::string();
          if (!it->is_string()) wrong(field, "a string");
          return it->is_string() ? it->get<std::string>() : std::string();
        };
        auto section = [&](const char* k) {
          auto it = json.value.find(k);
          if (it == json.value.end()) return nlohmann::json::object();
          if (!it->is_object()) wrong(k, "an object");
          return it->is_object() ? *it : nlohmann::json::object();
        };
        const nlohmann::json ads = section("ads");
        const nlohmann::json attribution = section("attribution");
        const nlohmann::json vpn = section("vpn");
        key = str(ads, "sdkKey", "ads.sdkKey");
        interstitial = str(ads, "interstitialUnit", "ads.interstitialUnit");
        rewarded = str(ads, "rewardedUnit", "ads.rewardedUnit");
        banner = str(ads, "bannerUnit", "ads.bannerUnit");
        if (auto f = ads.find("fill"); f != ads.end()) {
          if (f->is_number() && f->get<double>() >= 0.0 && f->get<double>() <= 1.0)
            s.adFill = f->get<double>();
          else
            wrong("ads.fill", "a number from 0 to 1");
        }
        if (auto d = ads.find("loadDelay"); d != ads.end()) {
          if (d->is_number() && d->get<double>() >= 0.0 && d->get<double>() <= 3600.0)
            s.adLoadDelay = d->get<double>();
          else
            wrong("ads.loadDelay", "a number of seconds from 0 to 3600");
        }
        if (auto c = ads.find("failureCode"); c != ads.end()) {
          if (c->is_number_integer() && c->get<int64_t>() >= INT32_MIN &&
              c->get<int64_t>() <= INT32_MAX)
            s.adFailureCode = static_cast<int>(c->get<int64_t>());
          else
            wrong("ads.failureCode", "a whole number");
        }
        if (auto t = ads.find("threaded"); t != ads.end()) {
          if (t->is_boolean())
            s.adThreaded = t->get<bool>();
          else
            wrong("ads.threaded", "true or false");
        }
        token = str(attribution, "appToken", "attribution.appToken");
        if (auto c = vpn.find("dialogConnects"); c != vpn.end()) {
          if (c->is_boolean())
            s.vpnDialogConnects = c->get<bool>();
          else
            wrong("vpn.dialogConnects", "true or false");
        }
      }
    }
  }
  if (auto v = Env("HOTBONE_AD_SDK_KEY")) key = *v;
  if (auto v = Env("HOTBONE_AD_INTERSTITIAL_UNIT")) interstitial = *v;
  if (auto v = Env("HOTBONE_AD_REWARDED_UNIT")) rewarded = *v;
  if (auto v = Env("HOTBONE_AD_BANNER_UNIT")) banner = *v;
  if (auto v = Env("HOTBONE_ATTRIBUTION_TOKEN")) token = *v;
  if (auto v = Env("HOTBONE_AD_FILL")) {
    char* end = nullptr;
    const double fill = std::strtod(v->c_str(), &end);
    if (!v->empty() && *end == '\0' && fill >= 0.0 && fill <= 1.0)
      s.adFill = fill;
    else
      s.problems += "HOTBONE_AD_FILL must be a number from 0 to 1\n";
  }
  EnvFlag("HOTBONE_AD_THREADED", s.adThreaded, s.problems);
  EnvFlag("HOTBONE_VPN_DIALOG_CONNECTS", s.vpnDialogConnects, s.problems);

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
