/*
 * Creates and destroys scene objects, sends components their life-cycle hooks and runs the frame.
 * A new component is registered, awakened once its object is active, started at the next Step and
 * then reached by the update passes. Flags on each component (awoken_, enableNotified_, started_)
 * keep the hooks paired and stop them repeating. Destroy only marks and queues; FlushDestroyed, at
 * the end of the frame, runs the hooks and frees the memory. Hooks may create or destroy objects
 * at many points, which is why lists are walked by index or swapped out first.
 */
#include "engine/scene/World.h"

#include <algorithm>

namespace engine {

World::World() : World(RunContext::Current()) {}

World::World(RunContext& run) : run_(&run) {
  if (!run.world()) run.SetWorld(this);
}

World* World::current() { return RunContext::Current().world(); }

void World::MakeCurrent() { run_->SetWorld(this); }

World::~World() {
  shuttingDown_ = true;
  // Destruction hooks still run, so components can leave whatever they joined.
  while (!roots_.empty()) DestroyImmediate(roots_.back());
  // Cleared last, so that destruction hooks can still reach this world through current().
  if (run_->world() == this) run_->SetWorld(nullptr);
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
  auto* go = new GameObject(this, std::move(name));
  go->JoinRun(run_->liveness());
  ++objectCount_;
  ++structureVersion_;
  // Each object starts as a root, because SetParent expects a parentless transform to be in roots_
  // and moves it from there.
  roots_.push_back(go);
  if (parent) go->transform()->SetParent(parent, false);
  return go;
}

void World::AddRoot(GameObject* object) { roots_.push_back(object); }

void World::RemoveRoot(GameObject* object) {
  auto it = std::find(roots_.begin(), roots_.end(), object);
  if (it != roots_.end()) roots_.erase(it);
}

GameObject* World::Find(std::string_view name) const {
  // Creation order is the order of the live component list's owners; walk the hierarchy
  // instead so objects without components are found too.
  GameObject* found = nullptr;
  // Depth first, parents before children. An inactive object ends its branch, since nothing below
  // it can be active. The lambda receives itself as an argument in order to recurse.
  auto visit = [&](auto&& self, GameObject* go) -> bool {
    if (!go->activeInHierarchy()) return false;
    if (!go->destroying() && go->name() == name) {
      found = go;
      return true;
    }
    for (Transform* c : go->transform()->children()) {
      if (self(self, c->gameObject())) return true;
    }
    return false;
  };
  for (GameObject* root : roots_) {
    if (visit(visit, root)) break;
  }
  return found;
}

void World::RegisterComponent(Component* c) {
  ++structureVersion_;
  c->JoinRun(run_->liveness());
  // Remembers the slot so that destruction can null it without a search; Compact renumbers it.
  c->worldIndex_ = components_.size();
  components_.push_back(c);
  pendingStart_.push_back(c);
}

void World::Awaken(Component* c) {
  // Set before the hook, so that an activation change inside Awake cannot awaken the component
  // again.
  c->awoken_ = true;
  c->Awake();
  // Checked after Awake, which may have disabled the component or already caused its OnEnable.
  if (c->enabled_ && c->gameObject_->activeInHierarchy() && !c->enableNotified_) {
    c->enableNotified_ = true;
    c->OnEnable();
  }
}

void World::OnBecameActive(Component* c) {
  if (!c->awoken_) {
    if (creationBatch_ > 0) {
      // An object switched off and on within one batch would otherwise be queued twice.
      if (std::find(pendingAwake_.begin(), pendingAwake_.end(), c) == pendingAwake_.end()) {
        pendingAwake_.push_back(c);
      }
    } else {
      Awaken(c);
    }
    return;
  }
  if (c->enabled_ && !c->enableNotified_) {
    c->enableNotified_ = true;
    c->OnEnable();
  }
}

void World::OnBecameInactive(Component* c) {
  if (c->enableNotified_) {
    c->enableNotified_ = false;
    c->OnDisable();
  }
  // Observers are told even if OnEnable never ran, as they may hold something for the component
  // anyway.
  for (size_t i = 0; i < observers_.size(); ++i) observers_[i]->OnComponentDeactivated(c);
}

void World::EndCreationBatch() {
  // Only the outermost close goes on: with two batches open, the first call leaves the count at 1
  // and returns. A call with none open does nothing.
  if (creationBatch_ == 0 || --creationBatch_ > 0) return;
  std::vector<Component*> batch;
  batch.swap(pendingAwake_);
  for (Component* c : batch) {
    if (!Object::IsAlive(c->id())) continue;
    // A component that is inactive now leaves the queue unawakened; OnBecameActive awakens it
    // later.
    if (!c->awoken_ && c->gameObject_->activeInHierarchy()) Awaken(c);
  }
}

// Repeats because a Start hook may add components that need starting in the same frame. Components
// not ready are queued again, and a pass that starts none ends the loop. With two ready and one
// inactive, the first pass starts two and the second returns.
void World::RunStarts() {
  for (;;) {
    if (pendingStart_.empty()) return;
    startScratch_.clear();
    startScratch_.swap(pendingStart_);
    bool ran = false;
    for (size_t i = 0; i < startScratch_.size(); ++i) {
      Component* c = startScratch_[i];
      if (!c) continue;
      if (c->awoken_ && c->isActiveAndEnabled()) {
        c->started_ = true;
        ran = true;
        c->Start();
      } else {
        pendingStart_.push_back(c);
      }
    }
    startScratch_.clear();
    if (!ran) return;
  }
}

template <typename Fn>
void World::ForEachRunning(Fn&& fn) {
  // The count is fixed up front, so components added by a hook wait for a later pass. Indexing
  // survives the vector growing, and destroyed entries are null until compaction.
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->started_ && c->enabled_ && c->gameObject_->activeInHierarchy_) fn(c);
  }
}

void World::Step(float rawDelta) {
  // After the quit hook the game has torn down what its hooks rely on: no frame follows it,
  // only the destruction that the quit hooks asked for.
  if (quitting_) {
    FlushDestroyed();
    return;
  }
  time_.BeginFrame(rawDelta);
  auto tick = [this](Phase phase, float dt) {
    auto& list = systems_[static_cast<int>(phase)];
    for (size_t i = 0; i < list.size(); ++i) list[i]->Tick(*this, dt);
  };

  tick(Phase::Input, time_.deltaTime);
  RunStarts();

  fixedAccumulator_ += time_.deltaTime;
  const double fixed = time_.fixedDeltaTime;
  // A step of zero or less would never drain the accumulator, so the loop is skipped.
  if (fixed > 0.0) {
    const float frameDelta = time_.deltaTime;
    // The remainder carries over: a 0.05 frame with a 0.02 step runs two steps and leaves about
    // 0.01. The tolerance keeps rounding from delaying a step that is due.
    while (fixedAccumulator_ + 1e-9 >= fixed) {
      fixedAccumulator_ -= fixed;
      time_.inFixedStep = true;
      time_.deltaTime = time_.fixedDeltaTime;  // hooks read the step as their delta
      ForEachRunning([](Component* c) { c->FixedUpdate(); });
      tick(Phase::FixedStep, time_.fixedDeltaTime);
      time_.fixedTime += fixed;
      time_.inFixedStep = false;
      time_.deltaTime = frameDelta;
    }
  }

  ForEachRunning([](Component* c) { c->Update(); });
  tick(Phase::Routines, time_.deltaTime);
  tick(Phase::Tweens, time_.deltaTime);
  tick(Phase::Simulation, time_.deltaTime);
  ForEachRunning([](Component* c) { c->LateUpdate(); });
  tick(Phase::Late, time_.deltaTime);
  tick(Phase::Render, time_.deltaTime);
  FlushDestroyed();
}

void World::AddSystem(Phase phase, FrameSystem* system) {
  systems_[static_cast<int>(phase)].push_back(system);
}

void World::RemoveSystem(FrameSystem* system) {
  for (auto& list : systems_) std::erase(list, system);
}

void World::AddObserver(WorldObserver* observer) { observers_.push_back(observer); }

void World::RemoveObserver(WorldObserver* observer) { std::erase(observers_, observer); }

void World::Quit() {
  if (quitting_) return;
  // Set before the hooks, so a Quit called from one of them returns at once.
  quitting_ = true;
  for (size_t i = 0; i < components_.size(); ++i) {
    if (components_[i] && components_[i]->awoken_) components_[i]->OnApplicationQuit();
  }
}

void World::Destroy(GameObject* object) {
  if (!object || object->destroying_) return;
  // Marks the whole subtree, so searches skip it and later Destroy calls on its members do
  // nothing. Only the top object is queued, because DestroyTree takes the rest along.
  auto mark = [](auto&& self, GameObject* go) -> void {
    go->destroying_ = true;
    for (auto& c : go->components_) c->destroying_ = true;
    for (Transform* child : go->transform()->children()) self(self, child->gameObject());
  };
  mark(mark, object);
  ++structureVersion_;
  destroyQueue_.push_back(object);
}

void World::Destroy(Component* component) {
  if (!component || component->destroying_) return;
  component->destroying_ = true;
  ++structureVersion_;
  componentDestroyQueue_.push_back(component);
}

void World::DestroyImmediate(GameObject* object) {
  if (!object) return;
  DestroyTree(object);
}

void World::DestroyTree(GameObject* object) {
  // Hooks first, for the whole subtree, then the objects go.
  std::vector<GameObject*> subtree;
  auto collect = [&](auto&& self, GameObject* go) -> void {
    subtree.push_back(go);
    for (Transform* child : go->transform()->children()) self(self, child->gameObject());
  };
  collect(collect, object);
  ++structureVersion_;
  for (GameObject* go : subtree) {
    go->destroying_ = true;
    for (auto& c : go->components_) {
      c->destroying_ = true;
      if (c->enableNotified_) {
        c->enableNotified_ = false;
        c->OnDisable();
      }
    }
  }
  // Starts only after the whole subtree has had OnDisable. Nothing is freed until both passes end,
  // so hooks can still reach other objects of the subtree.
  for (GameObject* go : subtree) {
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (c->awoken_) c->OnDestroy();
      for (size_t k = 0; k < observers_.size(); ++k) observers_[k]->OnComponentDestroyed(c);
    }
    for (size_t k = 0; k < observers_.size(); ++k) observers_[k]->OnObjectDestroyed(go);
  }
  // Only the top needs unlinking; everything below is freed with it.
  Transform* t = object->transform();
  if (t->parent()) {
    auto& siblings = t->parent()->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), t));
    t->parent_ = nullptr;
  } else {
    RemoveRoot(object);
  }
  FreeObject(object);
}

void World::FreeObject(GameObject* object) {
  ++structureVersion_;  // pointers kept since the last change would dangle
  for (Transform* child : object->transform()->children()) FreeObject(child->gameObject());
  for (auto& c : object->components_) {
    // Every list that holds the raw pointer must drop it before the delete below, which also frees
    // the components the object owns.
    components_[c->worldIndex_] = nullptr;
    std::erase(pendingStart_, c.get());
    std::erase(pendingAwake_, c.get());
  }
  needsCompact_ = true;
  --objectCount_;
  delete object;
}

void World::FlushDestroyed() {
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Component*> comps;
    comps.swap(componentDestroyQueue_);
    // Weak references are taken before any hook runs, so whatever a hook destroys during this
    // round reads as none when its turn comes.
    std::vector<Ref<Component>> compRefs(comps.begin(), comps.end());
    std::vector<Ref<GameObject>> objects(destroyQueue_.begin(), destroyQueue_.end());
    // Emptied before the hooks, so what they queue is kept for another round of the outer loop.
    destroyQueue_.clear();
    for (auto& ref : compRefs) {
      Component* c = ref.get();
      if (!c) continue;
      if (c->enableNotified_) {
        c->enableNotified_ = false;
        c->OnDisable();
      }
      if (c->awoken_) c->OnDestroy();
      for (size_t k = 0; k < observers_.size(); ++k) observers_[k]->OnComponentDestroyed(c);
      GameObject* go = c->gameObject_;
      ++structureVersion_;
      components_[c->worldIndex_] = nullptr;
      std::erase(pendingStart_, c);
      std::erase(pendingAwake_, c);
      auto& list = go->components_;
      // This erase frees the component, so it comes after the hooks and after the world's own
      // lists have let go.
      list.erase(std::find_if(list.begin(), list.end(),
                              [c](const std::unique_ptr<Component>& p) { return p.get() == c; }));
      needsCompact_ = true;
    }
    for (auto& ref : objects) {
      if (GameObject* go = ref.get()) DestroyTree(go);
    }
  }
  if (needsCompact_) Compact();
}

// Closes the gaps while keeping creation order, then renumbers: in [A, null, B], B moves from
// index 2 to 1. A stale worldIndex_ would make a later destruction null another component's slot.
void World::Compact() {
  needsCompact_ = false;
  std::erase(components_, nullptr);
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->worldIndex_ = i;
}

}  // namespace engine
