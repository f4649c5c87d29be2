#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/World.h"

namespace engine {

class AnimationSystem;
class AudioServer;
class CameraSystem;
class EffectServer;
class InputSystem;
class NavigationWorld;
class PhysicsWorld;
class PointerSource;
class PuppetSystem;
class RoutineScheduler;
class Screen;
class TweenManager;
class UiSystem;

struct EngineConfig {
  /// Seed of the run's one random source.
  uint64_t seed = 1;
  /// Screen size in pixels. [Limit: >= 1]
  int screenWidth = 1080;
  int screenHeight = 1920;
  /// The run this engine steps (its trace, store and services), not owned; none means the run
  /// bound to the calling thread.
  RunContext* run = nullptr;
};

/// One running game: the world with every engine server joined in its frame phases, and the
/// engine's component types registered for templates. Headless frames last exactly 1/60 s.
/// Each call binds the engine's run to the calling thread while it lasts, so engines of
/// different runs may take turns on one thread.
class Engine {
 public:
  explicit Engine(const EngineConfig& config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  World& world() { return *world_; }
  RunContext& run() { return *run_; }
  InputSystem& input() { return *input_; }
  Screen& screen() { return *screen_; }
  /// Traces the sounds started; plays them once given an output.
  AudioServer& audio() { return *audio_; }
  /// Shows the moments' effects once given a bank (the window's); plays nothing before.
  EffectServer& effects() { return *effects_; }
  /// Not owned; none means no pointer.
  void SetPointerSource(PointerSource* source);

  /// Builds the scene template at `resourcePath` as the scene's top-level objects. False (with
  /// the reason logged) when it cannot be loaded.
  bool LoadScene(const std::string& resourcePath);
  /// One frame with the given raw delta (headless: 1/60 s).
  void Step(float rawDelta = Time::kHeadlessDelta);
  /// Sends the quit hook, as the platform does when the application closes.
  void Quit();

  /// Registers the engine's component types (once per process).
  static void RegisterEngineTypes();

 private:
  RunContext* run_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Screen> screen_;
  std::unique_ptr<InputSystem> input_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<NavigationWorld> navigation_;
  std::unique_ptr<AnimationSystem> animation_;
  std::unique_ptr<PuppetSystem> puppets_;
  std::unique_ptr<CameraSystem> cameras_;
  std::unique_ptr<AudioServer> audio_;
  std::unique_ptr<EffectServer> effects_;
};

}  // namespace engine
