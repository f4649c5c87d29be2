#include "engine/runtime/Engine.h"

#include <mutex>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioServer.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/CameraTypes.h"
#include "engine/fx/EffectServer.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Screen.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/puppet/PuppetSystem.h"
#include "engine/puppet/PuppetTypes.h"
#include "engine/random/Random.h"
#include "engine/render/RenderTypes.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace engine {

Engine::Engine(const EngineConfig& config)
    : run_(config.run ? config.run : &RunContext::Current()) {
  RunScope bound(*run_);
  RegisterEngineTypes();
  run_->random().Seed(config.seed);
  world_ = std::make_unique<World>(*run_);
  world_->MakeCurrent();
  screen_ = std::make_unique<Screen>(config.screenWidth, config.screenHeight);
  world_->SetService<Screen>(screen_.get());
  run_->trace().SetTime(&world_->time());

  // Phase order within a frame is fixed by World; within a phase, by the order added here.
  input_ = std::make_unique<InputSystem>();
  input_->Attach(*world_);
  ui_ = std::make_unique<UiSystem>();
  ui_->Attach(*world_);  // after input: it reads the frame's pointer events
  routines_ = std::make_unique<RoutineScheduler>(*world_);
  tweens_ = std::make_unique<TweenManager>(*world_);
  physics_ = std::make_unique<PhysicsWorld>(*world_);
  for (const auto& pair : ProjectSettings::Get().layerCollisions) {
    physics_->SetLayerCollision(pair.a, pair.b, pair.collide);
  }
  // Simulation phase order: navigation agents, then animators, then the puppets that follow
  // this frame's poses.
  navigation_ = std::make_unique<NavigationWorld>(*world_);
  animation_ = std::make_unique<AnimationSystem>(*world_);
  puppets_ = std::make_unique<PuppetSystem>(*world_);
  cameras_ = std::make_unique<CameraSystem>();
  cameras_->Attach(*world_);
  audio_ = std::make_unique<AudioServer>();
  audio_->Attach(*world_);
  effects_ = std::make_unique<EffectServer>();
  effects_->Attach(*world_);  // before any renderer: the frame draws this frame's particles
}

Engine::~Engine() {
  RunScope bound(*run_);
  // Objects go first, while the servers they talk to still exist.
  while (!world_->roots().empty()) world_->DestroyImmediate(world_->roots().back());
  effects_->Detach(*world_);
  effects_.reset();
  audio_->Detach(*world_);
  audio_.reset();
  cameras_->Detach(*world_);
  cameras_.reset();
  puppets_.reset();
  animation_.reset();
  navigation_.reset();
  physics_.reset();
  tweens_.reset();
  routines_.reset();
  ui_->Detach(*world_);
  ui_.reset();
  input_->Detach(*world_);
  input_.reset();
  run_->trace().SetTime(nullptr);
  world_.reset();
}

void Engine::SetPointerSource(PointerSource* source) { input_->SetSource(source); }

bool Engine::LoadScene(const std::string& resourcePath) {
  RunScope bound(*run_);
  auto prefab = Resources::LoadPrefab(resourcePath);
  if (!prefab) {
    Log::Error("scene \"" + resourcePath + "\" cannot be loaded: " + Resources::lastError());
    return false;
  }
  prefab->InstantiateScene(*world_);
  return true;
}

void Engine::Step(float rawDelta) {
  RunScope bound(*run_);
  world_->Step(rawDelta);
}

void Engine::Quit() {
  RunScope bound(*run_);
  world_->Quit();
}

void Engine::RegisterEngineTypes() {
  // Once per process: engines on other threads wait until the types are all there.
  static std::once_flag done;
  std::call_once(done, [] {
    TypeRegistry& registry = TypeRegistry::Global();
    RegisterUiTypes(registry);
    RegisterCameraTypes(registry);
    RegisterAnimationTypes(registry);
    RegisterPhysicsTypes(registry);
    RegisterPuppetTypes(registry);
    RegisterNavigationTypes(registry);
    RegisterRenderTypes(registry);
  });
}

}  // namespace engine
