/*
 * Maps resource paths to JSON files, builds assets from them and caches the results. Load looks in
 * the current run's cache first; on a miss ParseResource reads the file and hands it to the loader
 * registered for its "asset" kind, or to Prefab::Parse when there is no such member. Reload takes
 * the same route but skips the look-up. The root and the loaders belong to the process and are
 * guarded by a mutex, while the cache and the last error belong to the run and are reached without
 * it.
 */
#include "engine/assets/Resources.h"

#include <mutex>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/assets/ContentFile.h"
#include "engine/assets/ContentReader.h"
#include "engine/assets/JsonFieldSource.h"
#include "engine/assets/JsonText.h"
#include "engine/assets/Material.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/program/ProgramNames.h"
#include "engine/run/RunContext.h"
#include "engine/trace/Log.h"

namespace engine {
namespace {

// Cache look-ups by string_view, so a cached load builds no key string.
struct PathHash {
  using is_transparent = void;
  size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
};

// The process's: where the assets are and who builds each kind. Runs on several threads read
// it; it changes only before they start (the root) or once (the loaders).
struct State {
  std::mutex mutex;
  std::string root;
  std::string configuredRoot;
  bool rootResolved = false;
  std::unordered_map<std::string, Resources::Loader> loaders;
  State() {
    loaders["Material"] = [](const FieldSource& data, const std::string& source,
                             std::string& error) -> std::shared_ptr<Asset> {
      // The downcast holds because ParseResource passes every loader a JsonFieldSource.
      const nlohmann::json& j = static_cast<const JsonFieldSource&>(data).json();
      auto m = std::make_shared<Material>();
      const ContentPlace top;
      try {
        // A misspelt field would leave the material white without a word.
        RefuseUnknownFields(j, top, {"asset", "color", "texture"});
        if (const nlohmann::json* c = ContentMember(j, "color")) {
          const ContentPlace at = top.Field("color");
          if (!c->is_array() || c->size() < 3 || c->size() > 4) {
            RefuseContent(at, ExpectedProblem("[r, g, b] or [r, g, b, a]", *c));
          }
          // Alpha starts at 1, so [0.2, 0.4, 0.6] gives an opaque color and a fourth number
          // replaces the default.
          float f[4] = {1, 1, 1, 1};
          for (size_t i = 0; i < c->size(); ++i) f[i] = ContentFloat((*c)[i], at.Element(i));
          m->color = {f[0], f[1], f[2], f[3]};
        }
        if (const nlohmann::json* t = ContentMember(j, "texture")) {
          m->texture = ContentString(*t, top.Field("texture"));
        }
      } catch (const ContentFault& fault) {
        error = ContentMessage(source, ContentPlace(), fault.message);
        return nullptr;
      }
      return m;
    };
  }
};

// A run's own: the assets it parsed, so that each run parses (and reports a bad file) as it
// would alone.
struct RunCache {
  std::unordered_map<std::string, std::shared_ptr<const Asset>, PathHash, std::equal_to<>> cache;
  std::string lastError;
};

// Both the cache and the last error depend on which run is current, so a change made through this
// reaches that run alone.
RunCache& C() { return RunContext::Current().Local<RunCache>(); }

State& S() {
  static State state;
  return state;
}

}  // namespace

// Resource paths are names inside the assets folder, never a way out of it.
bool Resources::IsResourcePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos)
    return false;
  size_t start = 0;
  // The bound is <= so that a trailing slash is caught: for "a/" start becomes 2, equal to the
  // size, and the empty last part is refused. "Level/Level_1" yields "Level", then "Level_1", and
  // the loop breaks.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part =
        path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::string Resources::NotAResourcePath(std::string_view path) {
  return "resource path \"" + std::string(path) + "\" is not a name inside the assets folder";
}

std::string Resources::FileOf(std::string_view path) {
  return Root() + "/" + std::string(path) + ".json";
}

const std::string& Resources::Root() {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The variables are consulted once and the answer is kept until SetRoot configures a different
  // folder.
  if (!s.rootResolved) {
    s.rootResolved = true;
    if (const char* env = ProgramNames::Variable("ASSETS")) {
      s.root = env;
    } else if (const char* src = ProgramNames::Variable("SOURCE_DIR")) {
      s.root = std::string(src) + "/assets";
    } else if (!s.configuredRoot.empty()) {
      s.root = s.configuredRoot;
    } else {
      s.root = "assets";
    }
  }
  return s.root;
}

void Resources::SetRoot(std::string root) {
  State& s = S();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (root != s.configuredRoot) {
      s.configuredRoot = std::move(root);
      // The next Root() call decides again, and the environment variables still win over the
      // folder given here.
      s.rootResolved = false;
    }
  }
  // Cached assets may come from the former root. This runs even when the folder is unchanged, and
  // after the lock is released, since the cache is not under the mutex.
  C().cache.clear();
}

bool Resources::Exists(std::string_view path) {
  // The path check comes first, so a refused path is never looked up on disk.
  return IsResourcePath(path) && std::filesystem::is_regular_file(FileOf(path));
}

const std::string& Resources::lastError() { return C().lastError; }

void Resources::RegisterLoader(std::string kind, Loader loader) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  // A later loader for the same kind replaces the earlier one, the built-in "Material" included.
  s.loaders[std::move(kind)] = std::move(loader);
}

void Resources::ClearCache() { C().cache.clear(); }

namespace {

// The asset in the resource's file, or none with `error` set; `missing` tells a file that is
// not there from one that does not load.
std::shared_ptr<Asset> ParseResource(State& s, const std::string& key, std::string& error,
                                     bool& missing) {
  missing = false;
  // The first call reads the settings file and so takes the state mutex inside Root(); the mutex
  // must not be held here.
  ProjectSettings::Get();  // layers and tags must exist before templates name them
  if (!Resources::IsResourcePath(key)) {
    error = Resources::NotAResourcePath(key);
    return nullptr;
  }
  std::string file = Resources::FileOf(key);
  std::string text;
  if (!ReadContentFile(file, text, error, &missing)) return nullptr;

  std::shared_ptr<Asset> asset;
  // The string may still hold an earlier failure. Emptying it lets the fallback below tell whether
  // the loader or the prefab parser gave a reason.
  error.clear();
  JsonText parsed = JsonText::Parse(text);
  nlohmann::json& j = parsed.value;
  if (j.is_object() && j.contains("asset")) {
    // A kind that is not a string becomes an empty name and is looked up like any other, which
    // normally ends as an unknown kind.
    std::string kind = j["asset"].is_string() ? j["asset"].get<std::string>() : std::string();
    Resources::Loader loader;
    {
      // The loader is copied out so that it runs without the lock; one that loads another resource
      // would otherwise block on this same mutex.
      std::lock_guard<std::mutex> lock(s.mutex);
      if (auto it = s.loaders.find(kind); it != s.loaders.end()) loader = it->second;
    }
    // A bad number is reported before the kind is judged, so no loader sees a value that was not
    // read properly.
    if (!parsed.badNumber.empty()) {
      error = ContentMessage(file, ContentPlace().Steps(parsed.badNumber), parsed.error);
    } else if (!loader) {
      error = ContentMessage(file, ContentPlace().Field("asset"),
                             "unknown asset kind \"" + kind + "\"");
    } else {
      // This moves the parsed tree away, so j must not be read afterwards.
      JsonFieldSource data(std::move(j));
      asset = loader(data, file, error);
    }
  } else {
    asset = Prefab::Parse(text, file, &error);
  }
  if (!asset) {
    if (error.empty()) error = file + ": could not be loaded";
    return nullptr;
  }
  asset->path = key;
  return asset;
}

}  // namespace

std::shared_ptr<const Asset> Resources::Load(std::string_view path) {
  RunCache& c = C();
  if (auto it = c.cache.find(path); it != c.cache.end()) return it->second;
  std::string key(path);
  bool missing = false;
  std::shared_ptr<Asset> asset = ParseResource(S(), key, c.lastError, missing);
  if (!asset) {
    if (missing) {
      Log::Warn(c.lastError);
    } else {
      Log::Error(c.lastError);
    }
    // Failures are not cached: asking again reads the file again and logs again.
    return nullptr;
  }
  c.cache[key] = asset;
  return asset;
}

bool Resources::Reload(std::string_view path, std::string& error) {
  std::string key(path);
  bool missing = false;
  std::shared_ptr<Asset> asset = ParseResource(S(), key, error, missing);
  if (!asset) return false;
  // Reached only after a successful parse, so a failed reload leaves the cached asset in place.
  C().cache[key] = asset;
  return true;
}

}  // namespace engine
