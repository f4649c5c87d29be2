/*
 * Writes a whole level as JSON text, parses it as a prefab and brings the resulting world to a
 * running match, all within the constructor. The floor, walls and grid of figures are sized from
 * the player count alone. A parse failure ends the constructor early and is kept as a string, with
 * the controller still null, so ok() must be checked before controller() is used. Events and the
 * resource root are static state shared with other worlds in the process, which is why the
 * destructor resets both.
 */
#pragma once
#include <cmath>
#include <memory>
#include <string>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/PrefStore.h"
#include "engine/run/RunContext.h"
#include "engine/runtime/Engine.h"
#include "engine/trace/Log.h"
#include "game/GameTypes.h"
#include "game/core/EventUtil.h"
#include "game/match/GameController.h"

/// A square arena sized for `players` figures from the shipped templates (the user's player,
/// AI players of every level, the dog, the bone), in a running match. For benchmarks and
/// steady-frame checks of crowds larger than any shipped level.
class CrowdArena {
 public:
  /// Without the user's player, the AI players pass the bone among themselves for ever.
  explicit CrowdArena(int players, uint64_t seed = 1, bool withUser = true) {
    engine::Log::SetQuiet(true);
    engine::Resources::SetRoot(std::string(HOTBONE_SOURCE_DIR) + "/assets");
    engine::Engine::RegisterEngineTypes();
    RegisterGameTypes();
    EventUtil::Clear();
    engine::EngineConfig config;
    config.seed = seed;
    engine_ = std::make_unique<engine::Engine>(config);
    engine_->world().MakeCurrent();
    std::string error;
    auto prefab = engine::Prefab::Parse(Text(players, withUser), "CrowdArena", &error);
    if (!prefab) {
      error_ = error;
      return;
    }
    engine::World& w = engine_->world();
    engine::GameObject* level = prefab->Instantiate(w);
    controller_ = level->AddComponent<GameController>();
    // Navigation is built after Instantiate because the floor and walls, marked navigationStatic,
    // have to exist first.
    if (auto* nav = w.GetService<engine::NavigationWorld>()) nav->Build(w);
    engine_->Step();
    controller_->OnTouchStart();  // the first touch starts the match
  }
  ~CrowdArena() {
    // The world goes first, while the events and the resource root are still in place for its
    // teardown.
    engine_.reset();
    EventUtil::Clear();
    engine::Resources::SetRoot("");
  }

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  engine::World& world() { return engine_->world(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_->Step();
  }
  GameController& controller() { return *controller_; }

 private:
  static std::string Text(int players, bool withUser) {
    // The side grows by 5 for each extra row but never falls below 30: 36 players give 6 * 5 = 30,
    // 37 give 35 and 100 give 50.
    const float side = std::max(30.0f, std::ceil(std::sqrt(static_cast<float>(players))) * 5.0f);
    const float h = side / 2;
    auto num = [](float v) { return std::to_string(v); };
    auto wall = [&](const char* name, float x, float z, float yaw, float length) {
      return std::string(R"({"name":")") + name + R"(","tag":"wall","layer":"Wall","position":[)" +
             num(x) + ",0.5," + num(z) + R"(],"rotation":[0,)" + num(yaw) + R"(,0],"scale":[)" +
             num(length) +
             R"(,3,1],"components":[{"type":"BoxCollider","navigationStatic":true}]},)";
    };
    // The children end in a comma, except the dog, which comes last and closes the array; a new
    // child has to be added before it.
    std::string t =
        R"({"name":"Crowd","components":[{"type":"Level","maxDistance":30}],"children":[)";
    t += R"({"name":"Floor","layer":"Ground","position":[0,-0.5,0],"scale":[)" + num(side + 2) +
         ",1," + num(side + 2) +
         R"(],"components":[{"type":"BoxCollider","navigationStatic":true}]},)";
    t += R"({"name":"Bound","layer":"Bounds","position":[0,15,0],"scale":[)" + num(side) + ",30," +
         num(side) + R"(],"components":[{"type":"BoxCollider","isTrigger":true}]},)";
    // Centred 0.5 outside the edge and scaled 1 thick, the walls have their inner faces at h. The
    // north and south ones are 2 longer, which closes the corners.
    t += wall("WallN", 0, h + 0.5f, 0, side + 2) + wall("WallS", 0, -h - 0.5f, 180, side + 2) +
         wall("WallE", h + 0.5f, 0, 90, side) + wall("WallW", -h - 0.5f, 0, 270, side);
    const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(players))));
    // Leaves a margin of 2 along each wall. For 100 players h is 25 and gap is 46 / 10 = 4.6, so
    // the columns run from -20.7 to 20.7.
    const float gap = (side - 4) / static_cast<float>(perRow);
    static const char* kLevels[] = {"S", "A", "B", "C"};
    for (int i = 0; i < players; ++i) {
      const float x = -h + 2 + gap * (static_cast<float>(i % perRow) + 0.5f);
      const float z = -h + 2 + gap * (static_cast<float>(i / perRow) + 0.5f);
      t += R"({"name":"P)" + std::to_string(i) +
           R"(","template":"Characters/Player","position":[)" + num(x) + ",0," + num(z) +
           R"(],"rotation":[0,)" + num(static_cast<float>(i * 47 % 360)) +
           R"(,0],"components":[{"type":"Player","aiLevel":")" + kLevels[i % 4] + "\"" +
           (i == 0 && withUser ? R"(,"isSelf":true)" : "") + "}]},";
    }
    t += R"({"name":"Bone","template":"Characters/Bone"},)";
    t += R"({"name":"Dog","template":"Characters/Dog","position":[0,0,)" + num(h - 2) +
         R"(],"components":[{"type":"Dog","maxSpeed":7}]}]})";
    return t;
  }

  std::unique_ptr<engine::Engine> engine_;
  GameController* controller_ = nullptr;
  std::string error_;
};
