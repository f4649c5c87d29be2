#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/run/RunContext.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

/// Where a system runs within a frame. A frame runs, in this order:
///  1. Input systems
///  2. Start hooks of components not yet started (repeated until none is pending)
///  3. For each whole physics step in the accumulated scaled time: FixedUpdate hooks, then
///     FixedStep systems (the physics world steps and delivers its contacts)
///  4. Update hooks
///  5. Routines systems (delayed actions resume)
///  6. Tweens systems
///  7. Simulation systems (navigation agents, animators, puppets, in registration order)
///  8. LateUpdate hooks, then Late systems (the virtual camera)
///  9. Render systems
/// 10. Deferred destruction
enum class Phase { Input, FixedStep, Routines, Tweens, Simulation, Late, Render, kCount };

class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  /// `dt` is the scaled delta of the frame, or the fixed step for FixedStep systems.
  virtual void Tick(World& world, float dt) = 0;
};

/// Told about components that stop being active or go away, so that servers can drop what
/// they hold for them (routines, tweens, bodies, agents).
class WorldObserver {
 public:
  virtual ~WorldObserver() = default;
  virtual void OnComponentDeactivated(Component*) {}
  virtual void OnComponentDestroyed(Component*) {}
  virtual void OnObjectDestroyed(GameObject*) {}
};

class World {
 public:
  /// A world of `run`; the first world of a run becomes its world until it is destroyed or
  /// another is made current.
  explicit World(RunContext& run);
  /// A world of the run bound to the calling thread.
  World();
  ~World();
  /// The world of the run bound to the calling thread, that the singletons and the level flow
  /// work in; none outside a running game.
  static World* current();
  void MakeCurrent();
  /// The run this world belongs to: its trace, random source, store and services.
  RunContext& run() const { return *run_; }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Objects.
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  /// Deferred to the end of the frame; children go with their parent. Harmless twice.
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  /// Destroys now, running the destruction hooks (tests and shutdown).
  void DestroyImmediate(GameObject* object);
  /// Top-level objects in creation order.
  const std::vector<GameObject*>& roots() const { return roots_; }
  /// First active object with this name, in creation order.
  GameObject* Find(std::string_view name) const;
  /// First component of type T on an active object (creation order), or none.
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : components_) {
      if (!c || c->destroying_) continue;
      if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
      if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
  }
  template <typename T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    for (Component* c : components_) {
      if (!c || c->destroying_) continue;
      if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
  }
  size_t objectCount() const { return objectCount_; }
  /// Changes whenever what a search by name or type could find changes: an object or
  /// component created, renamed, moved in the hierarchy, turned on or off, or queued for
  /// destruction. Code that looks something up every frame keeps the answer while this stays.
  uint64_t structureVersion() const { return structureVersion_; }
  /// Called by objects and transforms when they change in such a way.
  void TouchStructure() { ++structureVersion_; }
  /// Changes whenever an object's layer changes, for servers that sort objects by layer.
  uint64_t layerVersion() const { return layerVersion_; }

  /// While a creation batch is open, added components wait for their creation hooks; closing
  /// the outermost batch runs them for the active ones in creation order. Instantiation uses
  /// this so that a template's references are all set before any creation hook runs.
  void BeginCreationBatch() { ++creationBatch_; }
  void EndCreationBatch();

  // Frame.
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  /// The device's clock (wall-clock cooldowns); the machine's steady clock unless replaced.
  const WallClock& wallClock() const { return clock_ ? *clock_ : systemClock_; }
  /// Not owned; none restores the machine's clock.
  void SetWallClock(const WallClock* clock) { clock_ = clock; }
  /// Runs one frame with this raw delta (seconds). Once the world is quitting, only the
  /// deferred destruction runs.
  void Step(float rawDelta = Time::kHeadlessDelta);
  void AddSystem(Phase phase, FrameSystem* system);
  void RemoveSystem(FrameSystem* system);
  void AddObserver(WorldObserver* observer);
  void RemoveObserver(WorldObserver* observer);

  /// Sends the quit hook to every component once; later frames do not run.
  void Quit();
  bool quitting() const { return quitting_; }

  // Services: one instance per type, owned elsewhere.
  template <typename T>
  void SetService(T* service) {
    services_[std::type_index(typeid(T))] = service;
  }
  template <typename T>
  T* GetService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  /// Runs deferred destruction now (the frame's last step; tests may call it directly).
  void FlushDestroyed();

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  void RegisterComponent(Component* c);
  void Awaken(Component* c);
  void OnBecameActive(Component* c);
  void OnBecameInactive(Component* c);
  void RunStarts();
  template <typename Fn>
  void ForEachRunning(Fn&& fn);
  void DestroyTree(GameObject* object);
  void FreeObject(GameObject* object);
  void Compact();
  void RemoveRoot(GameObject* object);
  void AddRoot(GameObject* object);

  RunContext* run_;
  Time time_;
  SystemClock systemClock_;
  const WallClock* clock_ = nullptr;
  double fixedAccumulator_ = 0.0;
  std::vector<GameObject*> roots_;
  size_t objectCount_ = 0;
  uint64_t structureVersion_ = 0;
  uint64_t layerVersion_ = 0;
  std::vector<Component*> components_;  // creation order; null once destroyed
  std::vector<Component*> pendingStart_;
  std::vector<Component*> startScratch_;
  std::vector<Component*> pendingAwake_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<FrameSystem*> systems_[static_cast<int>(Phase::kCount)];
  std::vector<WorldObserver*> observers_;
  std::unordered_map<std::type_index, void*> services_;
  int creationBatch_ = 0;
  bool quitting_ = false;
  bool needsCompact_ = false;
  bool shuttingDown_ = false;
};

}  // namespace engine
