/*
 * Builds one settings value in a fixed order: built-in defaults, then services.json, then
 * environment variables, and only then the form checks on the identifiers, so both sources pass
 * the same test. A problem does not stop the reading; it adds a line to `problems`, and the
 * setting concerned keeps the value it had or, for an identifier, ends up empty. The result lives
 * in the storage of the current run, where Current reads it and SetCurrent replaces it.
 */
#include "game/services/ServiceSettings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/assets/ContentReader.h"
#include "engine/platform/sdk/Identifier.h"
#include "engine/run/RunContext.h"

namespace {

// Settings are a few lines; anything much larger is not a settings file.
constexpr long long kMaxFileBytes = 64 * 1024;

// The length is compared first, so a string of the wrong size is refused without looking at its
// characters. With the lengths used below, an empty string never passes.
bool AllOf(std::string_view s, size_t length, bool (*ok)(char)) {
  if (s.size() != length) return false;
  for (char c : s)
    if (!ok(c)) return false;
  return true;
}

// Explicit ranges keep these tests independent of the locale and well defined for negative chars,
// which the <cctype> functions are not. Capitals fail here: "0a" is accepted, "0A" is not.
bool LowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool LowerAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }
bool KeyChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Sets `out` to `value` when it has the right form; otherwise leaves it empty and says why.
void Take(std::string& out, const std::string& value, const char* name,
          bool (*valid)(std::string_view), const char* form, std::string& problems) {
  // Empty means "not given" and is no problem; `out` is left as the caller had it, which in Load
  // is empty.
  if (value.empty()) return;
  if (valid(value)) {
    out = value;
    return;
  }
  out.clear();
  problems += std::string(name) + " " + engine::MaskIdentifier(value) + " is not " + form + "\n";
}

// Keeps an unset variable (nullopt) apart from one set to nothing (an empty string), and copies
// the text because a later change to the environment may invalidate getenv's pointer.
std::optional<std::string> Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

// A yes-or-no variable: "1"/"true" or "0"/"false"; anything else is a problem, not a no.
template <typename Flag>
void EnvFlag(const char* name, Flag& out, std::string& problems) {
  // Flag is either bool or std::optional<bool>. An unset variable leaves `out` alone, so an
  // optional can stay unset and a value from the file survives. A variable set to nothing is
  // reported as a problem.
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
// Must list every field that Load reads: one that is read there but absent here would load and
// still be reported as unknown, and a run does not start while there are problems.
const Section kSections[] = {
    {"ads",
     {"sdkKey", "interstitialUnit", "rewardedUnit", "bannerUnit", "fill", "loadDelay",
      "failureCode", "threaded"}},
    {"attribution", {"appToken"}},
    {"vpn", {"dialogConnects"}},
};

// Every unknown section and field, one problem each.
std::string UnknownFields(const nlohmann::json& file, const std::string& path) {
  // `file` must be a JSON object, since key() throws on the iterators of other kinds; Load checks
  // this before calling.
  std::string problems;
  std::vector<std::string_view> sections;
  for (const Section& s : kSections) sections.push_back(s.name);
  const engine::ContentPlace top;
  for (auto it = file.begin(); it != file.end(); ++it) {
    const Section* section = nullptr;
    for (const Section& s : kSections) {
      if (it.key() == s.name) section = &s;
    }
    if (!section) {
      problems += engine::ContentMessage(path, top.Field(it.key()),
                                         engine::UnknownFieldProblem(it.key(), sections)) +
                  "\n";
      continue;
    }
    if (!it->is_object()) continue;  // said as a field of the wrong kind
    for (auto f = it->begin(); f != it->end(); ++f) {
      if (std::find(section->fields.begin(), section->fields.end(), f.key()) !=
          section->fields.end()) {
        continue;
      }
      problems += engine::ContentMessage(path, top.Field(it.key()).Field(f.key()),
                                         engine::UnknownFieldProblem(f.key(), section->fields)) +
                  "\n";
    }
  }
  return problems;
}

// A parse error without the text it stopped at: that text may be part of a key.
std::string WithoutQuotedText(std::string error) {
  // The parser's message quotes its last token after this marker, so "invalid literal; last read:
  // 'abc'" becomes "invalid literal". A message without the marker comes back whole.
  const size_t quote = error.find("; last read: ");
  if (quote != std::string::npos) error.erase(quote);
  return error;
}

// The settings of a run, read at its start; a run that installed none reads those of no data
// directory.
struct RunSettings {
  // An empty directory makes Load skip the file, leaving the defaults and the environment.
  // Problems found there are kept in the value as well.
  ServiceSettings settings = ServiceSettings::Load("");
};

ServiceSettings& Installed() { return engine::RunContext::Current().Local<RunSettings>().settings; }

}  // namespace

bool ServiceSettings::IsAdUnit(std::string_view id) { return AllOf(id, 16, LowerHex); }
bool ServiceSettings::IsSdkKey(std::string_view key) { return AllOf(key, 86, KeyChar); }
bool ServiceSettings::IsAppToken(std::string_view token) { return AllOf(token, 12, LowerAlnum); }

// The identifiers are gathered in local strings and reach `s` only through Take at the end, so a
// malformed one never gets into the result. The other settings are written to `s` directly as they
// are read.
ServiceSettings ServiceSettings::Load(const std::string& dataDir) {
  ServiceSettings s;
  std::string key, interstitial, rewarded, banner, token;
  if (!dataDir.empty()) {
    const std::string path = (std::filesystem::path(dataDir) / "services.json").string();
    const engine::ContentDocument doc = engine::ReadContentDocument(path, kMaxFileBytes);
    // A missing file is normal, because the environment may supply everything; a file that is
    // there but cannot be read or parsed is a problem.
    if (!doc.ok() && !doc.missing) s.problems += WithoutQuotedText(doc.error) + "\n";
    if (!doc.missing) {
      struct stat st {};
      // The mask 077 covers all permission bits of group and others: 0640 & 077 is 040 and is
      // reported, 0600 & 077 is 0 and passes. This is checked even when parsing failed, since the
      // file may still hold a key.
      if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) {
        s.problems += path + " can be read by other users; keep it to mode 0600 (chmod 600)\n";
      }
    }
    if (doc.ok() && !doc.value().is_object()) {
      s.problems +=
          engine::ContentMessage(path, {}, engine::ExpectedProblem("an object", doc.value())) +
          "\n";
    } else if (doc.ok()) {
      const nlohmann::json& file = doc.value();
      s.problems += UnknownFields(file, path);
      // Each field is read on its own: a field of the wrong kind is named (so a typo does
      // not silently turn an SDK off) and the others still load.
      auto read = [&](auto&& field) {
        // The accessors throw before the assignment takes place, so a refused field keeps its
        // earlier value; a "fill" of the wrong kind leaves adFill at 1.0. Only ContentFault is
        // caught, and other exceptions leave Load.
        try {
          field();
        } catch (const engine::ContentFault& fault) {
          s.problems += engine::ContentMessage(path, {}, fault.message) + "\n";
        }
      };
      const engine::ContentPlace top;
      auto section = [&](const char* k) {
        // A section that is absent or of the wrong kind yields an empty object, so the lookups
        // below simply find nothing. ContentObject is called on the wrong kind just for the fault
        // it raises, which `read` turns into a problem line.
        const nlohmann::json* it = engine::ContentMember(file, k);
        if (!it || !it->is_object()) {
          if (it) read([&] { engine::ContentObject(*it, top.Field(k)); });
          return nlohmann::json::object();
        }
        return *it;
      };
      const nlohmann::json ads = section("ads");
      const nlohmann::json attribution = section("attribution");
      const nlohmann::json vpn = section("vpn");
      auto str = [&](const nlohmann::json& o, const char* sectionName, const char* k,
                     std::string& out) {
        if (const nlohmann::json* v = engine::ContentMember(o, k)) {
          read([&] { out = engine::ContentString(*v, top.Field(sectionName).Field(k)); });
        }
      };
      const engine::ContentPlace adsAt = top.Field("ads");
      str(ads, "ads", "sdkKey", key);
      str(ads, "ads", "interstitialUnit", interstitial);
      str(ads, "ads", "rewardedUnit", rewarded);
      str(ads, "ads", "bannerUnit", banner);
      if (const nlohmann::json* f = engine::ContentMember(ads, "fill")) {
        read([&] {
          s.adFill =
              engine::ContentNumber(*f, adsAt.Field("fill"), engine::FieldLimit::Between(0.0, 1.0));
        });
      }
      if (const nlohmann::json* d = engine::ContentMember(ads, "loadDelay")) {
        read([&] {
          s.adLoadDelay = engine::ContentNumber(*d, adsAt.Field("loadDelay"),
                                                engine::FieldLimit::Between(0.0, 3600.0));
        });
      }
      if (const nlohmann::json* c = engine::ContentMember(ads, "failureCode")) {
        read([&] {
          // The limits passed to ContentWhole are those of a 32-bit integer, so the cast to int
          // loses nothing.
          s.adFailureCode = static_cast<int>(
              engine::ContentWhole(*c, adsAt.Field("failureCode"), INT32_MIN, INT32_MAX));
        });
      }
      if (const nlohmann::json* t = engine::ContentMember(ads, "threaded")) {
        // Writing false here is not the same as leaving the field out: the optional becomes set,
        // and the choice by kind of run no longer applies.
        read([&] { s.adThreaded = engine::ContentBool(*t, adsAt.Field("threaded")); });
      }
      str(attribution, "attribution", "appToken", token);
      if (const nlohmann::json* c = engine::ContentMember(vpn, "dialogConnects")) {
        read([&] {
          s.vpnDialogConnects = engine::ContentBool(*c, top.Field("vpn").Field("dialogConnects"));
        });
      }
    }
  }
  // A variable that is set wins even when it is empty. An empty HOTBONE_AD_BANNER_UNIT clears the
  // unit from the file, adsConfigured() turns false, and no problem is added.
  if (auto v = Env("HOTBONE_AD_SDK_KEY")) key = *v;
  if (auto v = Env("HOTBONE_AD_INTERSTITIAL_UNIT")) interstitial = *v;
  if (auto v = Env("HOTBONE_AD_REWARDED_UNIT")) rewarded = *v;
  if (auto v = Env("HOTBONE_AD_BANNER_UNIT")) banner = *v;
  if (auto v = Env("HOTBONE_ATTRIBUTION_TOKEN")) token = *v;
  if (auto v = Env("HOTBONE_AD_FILL")) {
    char* end = nullptr;
    const double fill = std::strtod(v->c_str(), &end);
    // For an empty string strtod stops at once with `end` on the terminator, hence the separate
    // test. "0.5x" fails because `end` rests on the x, and "nan" fails both comparisons.
    if (!v->empty() && *end == '\0' && fill >= 0.0 && fill <= 1.0)
      s.adFill = fill;
    else
      s.problems += "HOTBONE_AD_FILL must be a number from 0 to 1\n";
  }
  EnvFlag("HOTBONE_AD_THREADED", s.adThreaded, s.problems);
  EnvFlag("HOTBONE_VPN_DIALOG_CONNECTS", s.vpnDialogConnects, s.problems);

  // Checked after the merge, so a malformed identifier in the file goes unreported when the
  // environment replaces it with a good one.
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

// Assigns into the run's existing object, so a reference obtained earlier from Current() shows the
// new values.
void ServiceSettings::SetCurrent(ServiceSettings settings) { Installed() = std::move(settings); }
