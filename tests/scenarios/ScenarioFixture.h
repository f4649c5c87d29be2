/*
 * Boots the main scene in a real engine and lets a test drive it frame by frame, feeding pointer
 * events in and reading captured trace lines out. Preferences, trace, asset root, events and the
 * Game singleton are process-wide, so construction resets them and destruction clears them again;
 * only one Scenario may live at a time. A test schedules input for a coming frame, steps, then
 * looks at the match objects or the trace.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/input/ScriptedPointerSource.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/PrefStore.h"
#include "engine/run/RunContext.h"
#include "engine/runtime/Engine.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"
#include "game/GameTypes.h"
#include "game/characters/Bone.h"
#include "game/characters/Dog.h"
#include "game/characters/Player.h"
#include "game/core/EventUtil.h"
#include "game/core/Game.h"
#include "game/core/MainClient.h"
#include "game/core/UIManager.h"
#include "game/core/VornUser.h"
#include "game/match/GameController.h"

/// The real main scene and level templates, booted headless as `hotbone sim` does, with the
/// trace captured so a scenario can read what happened and when.
class Scenario {
 public:
  // The order matters: asset root, types and the stored level have to be in place before LoadScene
  // builds the match from them.
  explicit Scenario(int storedLevel, uint64_t seed = 1) {
    engine::Log::SetQuiet(true);
    engine::Resources::SetRoot(std::string(HOTBONE_SOURCE_DIR) + "/assets");
    RegisterGameTypes();
    engine::RunContext::Current().SetPrefs(std::make_unique<engine::MemoryPrefStore>());
    engine::RunContext::Current().prefs().SetInt("GAME_LEVELID", storedLevel);
    EventUtil::Clear();
    // Static state that outlives an engine, so an earlier scenario in the same process would
    // otherwise leak into this one.
    for (auto reset : {&MainClient::ResetApplicationQuit, &UIManager::ResetApplicationQuit,
                       &VornUser::ResetApplicationQuit}) {
      reset();
    }
    Game::ins()->Dispose();
    // Capture begins before the engine exists, so lines traced while it starts and loads the scene
    // are kept; clearing drops those of an earlier scenario.
    engine::RunContext::Current().trace().Capture();
    engine::RunContext::Current().trace().ClearCaptured();
    engine::EngineConfig config;
    config.seed = seed;
    engine_ = std::make_unique<engine::Engine>(config);
    engine_->SetPointerSource(&pointer_);
    loaded_ = engine_->LoadScene("Scenes/Main");
  }
  // The engine goes first, while the preferences, trace and asset root it may still use are in
  // place.
  ~Scenario() {
    engine_->Quit();
    engine_.reset();
    Game::ins()->Dispose();
    EventUtil::Clear();
    engine::RunContext::Current().trace().Close();
    engine::RunContext::Current().SetPrefs(nullptr);
    engine::Resources::SetRoot("");
  }

  bool loaded() const { return loaded_; }
  engine::World& world() { return engine_->world(); }
  engine::Engine& engine() { return *engine_; }
  engine::ScriptedPointerSource& pointer() { return pointer_; }
  int64_t frame() const { return engine_->world().time().frameCount; }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_->Step();
  }
  // Converts at 60 frames a second, rounding to the nearest frame: 1.2 s gives 72 steps. The added
  // half keeps a product just under a whole number from losing a frame.
  void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
  /// A tap of the primary pointer on the next frame.
  void Tap() {
    // At frame 10 the press falls on 11 and the release on 12; three steps cover both and one
    // frame more.
    pointer_.Down(frame() + 1, {540, 700}).Up(frame() + 2, {540, 700});
    Step(3);
  }

  // Looked up afresh on each call, so after a change of level these give the new match's objects,
  // while pointers a test kept still refer to the old ones.
  GameController* controller() { return Game::ins()->gameController.get(); }
  Player* self() { return controller() ? controller()->player.get() : nullptr; }
  Dog* dog() { return controller() ? controller()->dog.get() : nullptr; }
  Bone* bone() { return controller() ? controller()->bone.get() : nullptr; }
  // Needs a controller, unlike the accessors above. The result is a copy, so a test can catch
  // players while looping over it even though a catch shortens playerList.
  std::vector<Player*> Players() {
    std::vector<Player*> out;
    for (const auto& r : controller()->playerList) out.push_back(r.get());
    return out;
  }
  Player* FirstAi() {
    for (Player* p : Players()) {
      if (!p->isSelf) return p;
    }
    return nullptr;
  }
  Player* Holder() {
    for (Player* p : Players()) {
      if (p->isBoneHolder) return p;
    }
    return nullptr;
  }

  const std::vector<std::string>& trace() const {
    return engine::RunContext::Current().trace().captured();
  }
  /// Trace lines of one kind, in order.
  std::vector<std::string> Lines(std::string_view kind) const {
    std::vector<std::string> out;
    const std::string key = "\"kind\":\"" + std::string(kind) + "\"";
    for (const auto& l : trace()) {
      if (l.find(key) != std::string::npos) out.push_back(l);
    }
    return out;
  }
  /// Frame number of a trace line.
  static int64_t FrameOf(const std::string& line) {
    // Skips the 8 characters of the key and parses up to the first non-digit, so "frame":120,
    // yields 120. The line must contain that key.
    return std::stoll(line.substr(line.find("\"frame\":") + 8));
  }

 private:
  engine::ScriptedPointerSource pointer_;
  std::unique_ptr<engine::Engine> engine_;
  bool loaded_ = false;
};
