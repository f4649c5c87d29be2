/*
 * Turns the arguments, or a scan of the assets folder, into one list of resource paths and checks
 * them one after another. Files with a reader of their own go through that reader; the rest are
 * parsed again as templates, and those that are levels are also built in a throwaway world.
 * Findings are printed as they turn up and counted in a Report, whose count decides the exit
 * status. The assets root and the type registrations must be in place before a template is loaded.
 */
#include "app/CheckCommand.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/AssetFolder.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/JsonFieldSource.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/SoundBank.h"
#include "engine/fx/EffectBank.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/runtime/Engine.h"
#include "engine/trace/Log.h"
#include "game/GameTypes.h"
#include "game/core/Game.h"
#include "game/effects/MomentEffects.h"
#include "game/match/GameController.h"
#include "game/match/LevelCheck.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kMainScene = "Scenes/Main";

struct Report {
  int problems = 0;
  int templatesWithProblems = 0;
  // Warnings raise the count just as errors do, so a run with nothing but warnings still ends with
  // exit status 1.
  void Say(const std::string& where, bool error, const std::string& text) {
    std::printf("%s: %s: %s\n", where.c_str(), error ? "error" : "warning", text.c_str());
    ++problems;
  }
};

// "Level/Level_2" from "Level/Level_2", "Level/Level_2.json" or a file inside the assets folder.
std::string ResourceOf(const std::string& arg) {
  // The suffix goes first, so "Level/Level_2.json" and "Level/Level_2" are looked up alike. The
  // size test keeps a bare ".json" from becoming an empty path.
  std::string path = arg;
  if (path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0)
    path.resize(path.size() - 5);
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(engine::Resources::Root(), ec);
  const fs::path file = fs::weakly_canonical(fs::absolute(path + ".json", ec), ec);
  // A name that is already a resource wins over a file of the same relative path. Otherwise the
  // file is expressed relative to the root, and a result that begins with ".." lies outside the
  // assets folder, so the argument is kept as typed and the caller reports it as unknown.
  if (!engine::Resources::Exists(path) && fs::is_regular_file(file, ec)) {
    fs::path inside = file.lexically_relative(root);
    if (!inside.empty() && *inside.begin() != "..") {
      return inside.replace_extension().generic_string();
    }
  }
  return path;
}

// Level/Level_N for every N the assets folder holds, in order of N.
std::vector<std::string> EveryLevel() {
  std::vector<int> numbers;
  std::error_code ec;
  // The error_code forms end the loop on a failure instead of throwing, so a missing Level folder
  // simply yields no levels.
  for (fs::directory_iterator it(fs::path(engine::Resources::Root()) / "Level", ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string stem = it->path().stem().string();
    if (it->path().extension() != ".json" || stem.rfind("Level_", 0) != 0) continue;
    const std::string digits = stem.substr(6);
    // At most six digits are taken, which keeps std::stoi below its overflow exception. "Level_12"
    // passes with 12; "Level_" and "Level_2b" are skipped.
    if (digits.empty() || digits.size() > 6 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    numbers.push_back(std::stoi(digits));
  }
  // Sorted as numbers, Level_10 comes after Level_2; sorted as text it would come before.
  std::sort(numbers.begin(), numbers.end());
  std::vector<std::string> paths;
  for (int n : numbers) paths.push_back(Game::LevelPath(n));
  return paths;
}

// Every other template of the assets folder (panels, characters, materials, animator
// controllers...), in name order: a level that uses a broken one says only that it is missing.
std::vector<std::string> EveryOtherTemplate() {
  std::vector<std::string> paths;
  const fs::path root = engine::Resources::Root();
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != ".json" || !it->is_regular_file(ec)) continue;
    std::string path = it->path().lexically_relative(root).replace_extension().generic_string();
    // Levels are left to EveryLevel; without this they would be listed twice in a full check.
    if (path.rfind("Level/", 0) == 0) continue;
    if (engine::Resources::IsResourcePath(path)) paths.push_back(path);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The main scene's MainClient maxLevel: how many level templates the game plays in turn.
int MaxLevel() {
  auto scene = engine::Resources::LoadPrefab(kMainScene);
  if (!scene) return 0;
  const engine::ComponentType* type = engine::TypeRegistry::Global().Find("MainClient");
  // Depth-first walk with a stack of its own. The pointers refer to nodes inside `scene`, which
  // therefore has to stay alive until the walk ends.
  std::vector<const engine::PrefabNode*> open{&scene->root()};
  while (!open.empty()) {
    const engine::PrefabNode* node = open.back();
    open.pop_back();
    for (const auto& c : node->components) {
      if (c.type != type) continue;
      // A MainClient without a whole-number maxLevel counts as 1, whereas 0 is the result when the
      // scene does not load or holds no MainClient.
      const engine::FieldSource* v = c.values->member("maxLevel");
      return v && v->isInteger() ? static_cast<int>(v->asInteger()) : 1;
    }
    for (const auto& child : node->children) open.push_back(&child);
  }
  return 0;
}

// Builds the level as the level flow does, in a world of its own, and checks it.
void CheckBuiltLevel(const engine::Prefab& prefab, const std::string& path, Report& report,
                     bool& any) {
  // The engine is local to this call, so the objects built for one level are gone before the next
  // is checked.
  engine::Engine engine;
  engine::World& world = engine.world();
  engine::GameObject* node = world.CreateObject("Game");
  engine::GameObject* instance = prefab.Instantiate(world);
  instance->transform()->SetParent(node->transform(), true);
  instance->transform()->SetPosition({0, 0, 0});
  instance->transform()->SetEulerAngles({0, 0, 0});
  GameController* controller = instance->AddComponent<GameController>();
  auto* navigation = world.GetService<engine::NavigationWorld>();
  // The mesh is built once the level stands at the origin, and before CheckLevel receives it.
  // Without a navigation service CheckLevel gets a null pointer instead.
  if (navigation) navigation->Build(world);
  for (const LevelProblem& p : CheckLevel(*controller, navigation)) {
    report.Say(path, p.error, p.text);
    any = true;
  }
}

}  // namespace

int RunCheck(const std::vector<std::string>& templates) {
  std::vector<std::string> searched;
  // Has to come first: ResourceOf, EveryLevel and the loads below all resolve paths against this
  // root.
  engine::Resources::SetRoot(FindAssetFolder(searched));
  std::error_code ec;
  if (!fs::is_directory(engine::Resources::Root(), ec)) {
    std::fprintf(stderr, "hotbone check: no assets folder at %s\n",
                 engine::Resources::Root().c_str());
    return 1;
  }
  // The problems are the output; the log's own copies of them would only repeat them.
  engine::Log::SetQuiet(true);
  // Types are registered before MaxLevel and the loop below load templates, because component
  // names are looked up in the registry.
  engine::Engine::RegisterEngineTypes();
  RegisterGameTypes();

  std::vector<std::string> paths;
  for (const std::string& t : templates) {
    const std::string path = ResourceOf(t);
    // The first unknown name ends the command before a single template is checked, so a mistyped
    // argument never produces a partial report.
    if (!engine::Resources::Exists(path)) {
      std::fprintf(stderr, "hotbone check: no template \"%s\" (%s)\n", t.c_str(),
                   engine::Resources::FileOf(path).c_str());
      return 2;
    }
    paths.push_back(path);
  }
  Report report;
  const bool everyLevel = templates.empty();
  if (everyLevel) {
    paths = EveryLevel();
    const int maxLevel = MaxLevel();
    for (int n = 1; n <= maxLevel; ++n) {
      // With maxLevel 4 and files for 1, 2 and 4, Level_3 is reported here as an error, since the
      // game would try to play it.
      if (std::find(paths.begin(), paths.end(), Game::LevelPath(n)) != paths.end()) continue;
      report.Say(Game::LevelPath(n), true,
                 "missing (" + engine::Resources::FileOf(Game::LevelPath(n)) +
                     "), but the main scene's MainClient plays " + std::to_string(maxLevel) +
                     " levels");
      ++report.templatesWithProblems;
    }
    for (const std::string& p : paths) {
      // The number is read back from the path: "Level/Level_12" gives 12, which is reported when
      // maxLevel is 10. EveryLevel's paths end in a number, so stoi finds digits here. A maxLevel
      // of 0 reports every level from 1 up.
      if (std::stoi(p.substr(p.rfind('_') + 1)) <= maxLevel) continue;
      report.Say(p, false,
                 "never played: the main scene's MainClient plays " + std::to_string(maxLevel) +
                     " levels (maxLevel)");
      ++report.templatesWithProblems;
    }
  }
  if (everyLevel) {
    const std::vector<std::string> others = EveryOtherTemplate();
    // The other templates go in front of the levels, so a broken shared template is named before
    // the levels that depend on it.
    paths.insert(paths.begin(), others.begin(), others.end());
  }
  for (const std::string& path : paths) {
    bool any = false;
    // Both the special readers and Reload explain a failure through this string. For the special
    // readers an empty string is what counts as success, whatever they return.
    std::string error;
    // The project settings, animator controllers, the sound bank and the effect bank have
    // readers of their own.
    if (path == "ProjectSettings" || path.rfind("Animator/", 0) == 0 ||
        path == engine::SoundBank::kResourcePath || path == MomentEffects::kBankPath) {
      if (path == "ProjectSettings") {
        // Read again for its problems: the templates above were parsed with what it defined.
        engine::ProjectSettings again;
        engine::ProjectSettings::ReadFile(engine::Resources::FileOf(path), again, error);
        if (!error.empty()) std::printf("%s\n", error.c_str());
      } else if (path == engine::SoundBank::kResourcePath) {
        engine::SoundBank bank;
        if (!bank.Load(error)) std::printf("%s\n", error.c_str());
      } else if (path == MomentEffects::kBankPath) {
        engine::EffectBank bank;
        if (!bank.Load(path, error)) std::printf("%s\n", error.c_str());
      } else if (auto controller = engine::AnimatorController::Load(path); !controller) {
        error = controller.error;
        std::printf("%s\n", error.c_str());
      }
      if (!error.empty()) {
        // One failed file adds one problem, however many lines its message has.
        ++report.problems;
        ++report.templatesWithProblems;
      }
      continue;
    }
    // Parsed anew: an earlier load of it in this run may have cached an older copy.
    if (!engine::Resources::Reload(path, error)) {
      std::printf("%s\n", error.c_str());
      ++report.problems;
      any = true;
    } else if (auto prefab = engine::Resources::LoadPrefab(path);
               prefab &&
               (path.rfind("Level/", 0) == 0 ||
                std::any_of(prefab->root().components.begin(), prefab->root().components.end(),
                            [](const auto& c) { return c.type->name() == "Level"; }))) {
      // Reached by anything under Level/ and by a template elsewhere whose root carries a "Level"
      // component, so a level stored outside that folder is built and checked too. Other templates
      // are only parsed.
      CheckBuiltLevel(*prefab, path, report, any);
    }
    report.templatesWithProblems += any;
  }
  if (report.problems == 0) {
    std::printf("hotbone check: %zu template%s, no problems\n", paths.size(),
                paths.size() == 1 ? "" : "s");
    return 0;
  }
  std::printf("hotbone check: %d problem%s in %zu template%s\n", report.problems,
              report.problems == 1 ? "" : "s", paths.size(), paths.size() == 1 ? "" : "s");
  return 1;
}
